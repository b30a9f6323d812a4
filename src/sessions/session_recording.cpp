#include "sessions/session_recording.hpp"

#include <asio/post.hpp>
#include <future>

#include "ble/wall_clock.hpp"
#include "core/diagnostics.hpp"

namespace vantrel::sessions {

SessionRecording::SessionRecording(SessionPorts ports)
    : store_(std::move(ports.open_store)),
      settings_(ports.settings_file()),
      recorder_(store_, writer_.executor(), [this] { remove_expired(); }) {
  writer_.start();
  // The store's first call opens it, here on its thread.
  asio::post(writer_.executor(), [this] {
    // Said once for a database that is there but cannot be used; a system that keeps none is quiet.
    const auto state = store_.state();
    if (state.problem && !state.location.empty()) write_diagnostic_line("[sessions] " + *state.problem);
  });
  apply_retention();
}

SessionRecording::~SessionRecording() {
  std::promise<void> finished;
  asio::post(writer_.executor(), [this, &finished] {
    recorder_.finish();
    finished.set_value();
  });
  finished.get_future().wait();
  writer_.stop();
}

void SessionRecording::with_store(std::function<void(SessionStore&)> job) {
  // The recorder's queue goes first, so that a list asked for after a sample shows it.
  asio::post(writer_.executor(), [this, job = std::move(job)] {
    recorder_.write();
    job(store_);
  });
}

void SessionRecording::apply_retention() {
  asio::post(writer_.executor(), [this] { remove_expired(); });
}

void SessionRecording::remove_expired() {
  const auto cutoff = retention_cutoff_ms(settings_.current(), ble::unix_time_ms());
  if (!cutoff) return;
  if (auto removed = store_.delete_sessions_before(*cutoff); !removed) {
    write_diagnostic_line("[sessions] " + removed.error().message);
  }
}

}  // namespace vantrel::sessions
