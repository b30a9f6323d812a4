#pragma once

#include <asio/any_io_executor.hpp>
#include <asio/steady_timer.hpp>
#include <atomic>
#include <cstdint>
#include <memory>

#include "ble/link_listener.hpp"
#include "outputs/beat_plan.hpp"
#include "outputs/osc_sender.hpp"
#include "outputs/output_settings.hpp"
#include "outputs/output_state.hpp"

namespace vantrel::outputs {

// Sends the heart rate to an OSC receiver as avatar parameters: the rate on each sample,
// isHRConnected on each link change and once a second while linked (a receiver that starts
// later learns it), the battery when read, and the beats played out on a timer.
//
// Everything runs on the output's own executor, which must run on one thread: the link's calls
// copy what they need, post and return. A receiver's host that is slow to resolve holds up
// this output alone.
class OscOutput final : public ble::LinkListener {
public:
  OscOutput(asio::any_io_executor executor, OscSenderOpener open);
  OscOutput(const OscOutput&) = delete;
  OscOutput& operator=(const OscOutput&) = delete;

  // Opens a sender for the new target (or closes it) and tells it where the link stands.
  void apply(const OscSettings& settings);
  OutputState state() const { return state_.get(); }

  void measured(const HeartRateSample& sample, const HeartRateDetail& detail) override;
  void status_changed(const ConnectionStatus& status) override;
  void battery_read(const BatteryReading& reading) override;
  void device_info_read(const DeviceInfo&) override {}

private:
  // On the executor from here on.
  void open(const OscSettings& settings);
  void link_up();
  void link_down();
  void stop_timers();
  void send(const OscMessage& message);
  void keep_telling_connected();
  void schedule_beat();
  void play_beat(const Beat& beat);

  asio::any_io_executor executor_;
  OscSenderOpener open_;
  SharedOutputState state_;
  std::atomic<std::size_t> samples_waiting_ = 0;

  OscSettings settings_;
  std::unique_ptr<OscSender> sender_;
  bool linked_ = false;
  BeatPlan beats_;
  bool beat_waiting_ = false;
  bool toggle_ = false;
  asio::steady_timer connected_timer_;
  asio::steady_timer beat_timer_;
  asio::steady_timer beat_end_timer_;
  // Each start of a repeating wait gets a new number; a wait that completes under an older one
  // belongs to a loop that has since been stopped.
  std::uint64_t connected_loop_ = 0;
  std::uint64_t beat_loop_ = 0;
};

}  // namespace vantrel::outputs
