#include "sessions/session_recorder.hpp"

#include <asio/post.hpp>
#include <utility>

#include "core/diagnostics.hpp"

namespace vantrel::sessions {
namespace {

void report(const Result<Done>& done) {
  if (!done) write_diagnostic_line("[sessions] " + done.error().message);
}

}  // namespace

SessionRecorder::SessionRecorder(SessionStore& store, asio::any_io_executor writer,
                                 std::function<void()> before_new_session)
    : store_(store), writer_(std::move(writer)), before_new_session_(std::move(before_new_session)) {}

void SessionRecorder::measured(const HeartRateSample& sample, const HeartRateDetail& detail) {
  queue(Measured{sample.device_id,
                 {sample.timestamp_ms, sample.bpm, detail.detail.energy_expended_kj,
                  detail.detail.rr_intervals_1024}});
}

void SessionRecorder::status_changed(const ConnectionStatus& status) {
  if (status.state == connection_state::subscribed && status.device_id) {
    queue(LinkUp{*status.device_id});
  } else if (status.state == connection_state::disconnected) {
    // The user's own disconnect names no device; a link that ended by itself names its own, and
    // the pages then try to bring it back.
    if (status.device_id) queue(Drop{*status.device_id}); else queue(UserDisconnect{});
  }
}

void SessionRecorder::battery_read(const BatteryReading& reading) { queue(reading); }

void SessionRecorder::device_info_read(const DeviceInfo& info) { queue(info); }

void SessionRecorder::queue(Event event) {
  std::lock_guard lock{mutex_};
  queued_.push_back(std::move(event));
  if (write_waiting_) return;
  write_waiting_ = true;
  asio::post(writer_, [this] { write(); });
}

void SessionRecorder::write() {
  std::vector<Event> events;
  {
    std::lock_guard lock{mutex_};
    write_waiting_ = false;
    events.swap(queued_);
  }
  for (auto& event : events) std::visit([this](auto& taken) { take(std::move(taken)); }, event);
  store_taken();
}

void SessionRecorder::finish() {
  write();
  close_open();
}

void SessionRecorder::take(Measured measured) {
  auto& sample = measured.sample;
  if (open_) {
    const bool same_sensor = open_->device_id == measured.device_id;
    const bool came_back_in_time =
        sample.time_ms <= open_->last_sample_ms + static_cast<std::uint64_t>(reconnection_window.count());
    if (!same_sensor || (open_->dropped && !came_back_in_time)) close_open();
  }
  if (!open_) {
    before_new_session_();
    auto begun = store_.begin_session(sample.time_ms, measured.device_id, std::nullopt);
    if (!begun) return report(std::move(begun).error());
    open_ = Open{*begun, measured.device_id, sample.time_ms, false, {}, {}};
    note_facts();
  }
  if (open_->dropped) {
    open_->gaps.push_back({open_->last_sample_ms, sample.time_ms});
    open_->dropped = false;
  }
  open_->last_sample_ms = std::max(open_->last_sample_ms, sample.time_ms);
  open_->samples.push_back(std::move(sample));
}

void SessionRecorder::take(const Drop& drop) {
  if (open_ && open_->device_id == drop.device_id) open_->dropped = true;
}

void SessionRecorder::take(const UserDisconnect&) { close_open(); }

void SessionRecorder::take(const LinkUp& link) {
  if (open_ && open_->device_id != link.device_id) close_open();
  linked_device_ = link.device_id;
}

void SessionRecorder::take(const BatteryReading& reading) {
  if (reading.device_id != linked_device_) return;
  battery_ = reading;
  note_facts();
}

void SessionRecorder::take(const DeviceInfo& info) {
  if (info.device_id != linked_device_) return;
  device_info_ = info;
  note_facts();
}

// The sensor's facts are read once per link, often before its first sample: kept until a session
// of that sensor is open, then stored with it.
void SessionRecorder::note_facts() {
  if (!open_) return;
  if (battery_ && battery_->device_id == open_->device_id) {
    report(store_.note_battery(open_->id, battery_->level));
    battery_.reset();
  }
  if (device_info_ && device_info_->device_id == open_->device_id) {
    report(store_.note_device_info(open_->id, *device_info_));
    device_info_.reset();
  }
}

void SessionRecorder::store_taken() {
  if (!open_ || (open_->samples.empty() && open_->gaps.empty())) return;
  // What the store refused is not kept for later: a full or broken disk would otherwise grow the
  // queue without end. The store keeps the reason for the settings panel.
  report(store_.append(open_->id, open_->samples, open_->gaps));
  open_->samples.clear();
  open_->gaps.clear();
}

void SessionRecorder::close_open() {
  if (!open_) return;
  store_taken();
  report(store_.close_session(open_->id));
  open_.reset();
}

}  // namespace vantrel::sessions
