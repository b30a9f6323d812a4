#pragma once

#include <functional>
#include <memory>

#include "async/worker_threads.hpp"
#include "ble/link_listener.hpp"
#include "sessions/session_ports.hpp"
#include "sessions/session_recorder.hpp"
#include "sessions/session_settings.hpp"
#include "sessions/store_opened_on_first_use.hpp"

namespace vantrel::sessions {

// The session record of this run: the store, the thread that alone touches it (and opens it), the
// recorder that follows the link, and the settings. Made before the link starts; when it goes (at
// the end of the program, SIGTERM and SIGINT included) the open session is closed and committed.
class SessionRecording {
public:
  explicit SessionRecording(SessionPorts ports);
  ~SessionRecording();
  SessionRecording(const SessionRecording&) = delete;
  SessionRecording& operator=(const SessionRecording&) = delete;

  ble::LinkListener& listener() { return recorder_; }
  SessionSettingsStore& settings() { return settings_; }

  // Runs `job` on the store's thread, after everything recorded before it.
  void with_store(std::function<void(SessionStore&)> job);
  // Removes what the retention no longer keeps; done at start, at each new session and when the
  // retention changes.
  void apply_retention();

private:
  // Store's thread only.
  void remove_expired();

  StoreOpenedOnFirstUse store_;
  SessionSettingsStore settings_;
  async::WorkerThreads writer_{1};
  SessionRecorder recorder_;
};

}  // namespace vantrel::sessions
