#pragma once

#include <asio/any_io_executor.hpp>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "ble/link_listener.hpp"
#include "sessions/session_store.hpp"

namespace vantrel::sessions {

// A drop followed by a link to the same sensor within this long stays one session with the gap
// recorded. It covers the pages' whole automatic reconnection (twelve attempts, each a connection
// limited to 10 s and a pause of 2.5 s); a new link after it begins a new session.
inline constexpr std::chrono::milliseconds reconnection_window = std::chrono::minutes(5);

// Records every session into the store. The link's calls only queue what they were told and, unless
// a write is already waiting, post one onto the writer's executor; each write takes everything
// queued and commits it at once, so at one sample a second every sample is on the disk within the
// second, and a slow disk holds up the writer alone.
class SessionRecorder final : public ble::LinkListener {
public:
  // `before_new_session` runs on the writer before each session begins (the retention's turn).
  SessionRecorder(SessionStore& store, asio::any_io_executor writer,
                  std::function<void()> before_new_session = [] {});
  SessionRecorder(const SessionRecorder&) = delete;
  SessionRecorder& operator=(const SessionRecorder&) = delete;

  void measured(const HeartRateSample& sample, const HeartRateDetail& detail) override;
  void status_changed(const ConnectionStatus& status) override;
  void battery_read(const BatteryReading& reading) override;
  void device_info_read(const DeviceInfo& info) override;

  // Writer thread only: writes what is queued. Also what the posted writes run.
  void write();
  // Writer thread only: writes what is queued and closes the open session, for the end of the
  // program.
  void finish();

private:
  struct Measured {
    std::string device_id;
    RecordedSample sample;
  };
  struct Drop {
    std::string device_id;
  };
  struct UserDisconnect {};
  struct LinkUp {
    std::string device_id;
  };
  using Event = std::variant<Measured, Drop, UserDisconnect, LinkUp, BatteryReading, DeviceInfo>;
  struct Open {
    std::int64_t id = 0;
    std::string device_id;
    std::uint64_t last_sample_ms = 0;
    bool dropped = false;
    std::vector<RecordedSample> samples;
    std::vector<SessionGap> gaps;
  };

  void queue(Event event);
  void take(Measured measured);
  void take(const Drop& drop);
  void take(const UserDisconnect&);
  void take(const LinkUp& link);
  void take(const BatteryReading& reading);
  void take(const DeviceInfo& info);
  // Commits the open session's samples and gaps taken so far.
  void store_taken();
  void close_open();
  void note_facts();

  SessionStore& store_;
  asio::any_io_executor writer_;
  std::function<void()> before_new_session_;
  std::mutex mutex_;
  std::vector<Event> queued_;
  bool write_waiting_ = false;

  // The writer's own state.
  std::optional<Open> open_;
  // The sensor of the latest link: only its facts belong to a session.
  std::string linked_device_;
  std::optional<BatteryReading> battery_;
  std::optional<DeviceInfo> device_info_;
};

}  // namespace vantrel::sessions
