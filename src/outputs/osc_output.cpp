/*
 * Turns link events into OSC messages for one receiver at a time. The handlers posted by the
 * public calls run one after another, so they share sender_, linked_, beats_ and the timers
 * without a lock. A subscribed status or a first sample brings the link up and starts the repeated
 * link message; samples also feed beats_, from which the beat loop takes one beat after another.
 * Each send records its outcome in state_, so a success clears an earlier error. send() needs a
 * sender, which its callers check for first.
 */
#include "outputs/osc_output.hpp"

#include <asio/post.hpp>
#include <vector>

#include "outputs/osc_parameters.hpp"

namespace vantrel::outputs {
namespace {

using namespace std::chrono_literals;

// How often a live link is told while nothing changes, and how long a beat shows.
constexpr auto connected_repeat = 1s;
constexpr auto beat_length = 100ms;
// Samples waiting for the output's thread. While it is stuck (a host slow to resolve, say), any
// more are dropped instead of queued without end: the ones after it carry the rate anyway.
constexpr std::size_t most_waiting_samples = 64;

}  // namespace

OscOutput::OscOutput(asio::any_io_executor executor, OscSenderOpener open)
    : executor_(std::move(executor)),
      open_(std::move(open)),
      connected_timer_(executor_),
      beat_timer_(executor_),
      beat_end_timer_(executor_) {}

void OscOutput::apply(const OscSettings& settings) {
  asio::post(executor_, [this, settings] { open(settings); });
}

void OscOutput::measured(const HeartRateSample& sample, const HeartRateDetail& detail) {
  // Counts first and checks after, so two callers cannot both take the last place. With 64
  // waiting, fetch_add returns 64, and the sample is uncounted again and dropped.
  if (samples_waiting_.fetch_add(1) >= most_waiting_samples) {
    samples_waiting_.fetch_sub(1);
    return;
  }
  asio::post(executor_, [this, bpm = sample.bpm, rr = detail.detail.rr_intervals_1024] {
    samples_waiting_.fetch_sub(1);
    // A sample proves the link is up even if no subscribed status has come yet.
    if (!linked_) link_up();
    beats_.measured(bpm, rr);
    if (!sender_) return;
    for (const auto& message : heart_rate_parameters(settings_.prefix, bpm)) send(message);
    schedule_beat();
  });
}

void OscOutput::status_changed(const ConnectionStatus& status) {
  if (status.state == connection_state::subscribed) {
    asio::post(executor_, [this] { if (!linked_) link_up(); });
  } else if (status.state == connection_state::disconnected) {
    asio::post(executor_, [this] { link_down(); });
  }
}

void OscOutput::battery_read(const BatteryReading& reading) {
  asio::post(executor_, [this, level = reading.level] {
    if (!sender_) return;
    for (const auto& message : battery_parameters(settings_.prefix, level)) send(message);
  });
}

// Both loops end at their next turn, and nothing they had waiting is played.
void OscOutput::stop_timers() {
  // Cancelling does not reach a wait that has already completed and whose handler is queued
  // without an error; the new numbers make that handler return.
  ++connected_loop_;
  ++beat_loop_;
  beat_waiting_ = false;
  connected_timer_.cancel();
  beat_timer_.cancel();
}

void OscOutput::open(const OscSettings& settings) {
  settings_ = settings;
  // The old sender goes before the new one is opened, so after a failed open sender_ is null and
  // later events send nothing.
  sender_.reset();
  stop_timers();
  if (!settings.enabled) return state_.set({});
  auto opened = open_(settings.host, settings.port);
  if (!opened) {
    return state_.set({false, "OSC 目标不可用: " + settings.host + ":" +
                                  std::to_string(settings.port) + ": " + opened.error().message});
  }
  sender_ = std::move(*opened);
  state_.set({true, std::nullopt});
  send(connected_parameter(settings_.prefix, linked_));
  if (linked_) keep_telling_connected();
}

void OscOutput::link_up() {
  linked_ = true;
  if (!sender_) return;
  send(connected_parameter(settings_.prefix, true));
  keep_telling_connected();
}

void OscOutput::link_down() {
  const bool was_linked = linked_;
  linked_ = false;
  beats_.unlinked();
  stop_timers();
  // Told only on a real change: a second disconnected status in a row sends nothing.
  if (sender_ && was_linked) send(connected_parameter(settings_.prefix, false));
}

void OscOutput::send(const OscMessage& message) {
  auto sent = sender_->send(message);
  state_.set({sent.ok(), sent ? std::nullopt : std::optional{"OSC 发送失败: " + sent.error().message}});
}

void OscOutput::keep_telling_connected() {
  const auto loop = ++connected_loop_;
  connected_timer_.expires_after(connected_repeat);
  connected_timer_.async_wait([this, loop](std::error_code error) {
    if (error || loop != connected_loop_ || !sender_) return;
    send(connected_parameter(settings_.prefix, true));
    keep_telling_connected();
  });
}

void OscOutput::schedule_beat() {
  // One beat waits at a time. Samples that arrive meanwhile only update the plan, and when the
  // plan has no next beat the loop rests until another sample.
  if (beat_waiting_) return;
  const auto beat = beats_.next();
  if (!beat) return;
  beat_waiting_ = true;
  const auto loop = beat_loop_;
  beat_timer_.expires_after(beat->wait);
  beat_timer_.async_wait([this, loop, beat = *beat](std::error_code error) {
    // Checked before beat_waiting_ is cleared, or a stale wait would clear the flag of a newer
    // one.
    if (error || loop != beat_loop_) return;
    beat_waiting_ = false;
    if (!sender_) return;
    play_beat(beat);
    schedule_beat();
  });
}

void OscOutput::play_beat(const Beat& beat) {
  toggle_ = !toggle_;
  send(beat_parameter(settings_.prefix, true));
  send(beat_toggle_parameter(settings_.prefix, toggle_));
  if (beat.rr_interval_ms) send(rr_interval_parameter(settings_.prefix, *beat.rr_interval_ms));
  // Setting the timer again cancels a pending end. With beats 80 ms apart, the first end is
  // dropped and false goes out 100 ms after the second beat.
  beat_end_timer_.expires_after(beat_length);
  beat_end_timer_.async_wait([this](std::error_code error) {
    if (!error && sender_) send(beat_parameter(settings_.prefix, false));
  });
}

}  // namespace vantrel::outputs
