#pragma once

#include <asio/any_io_executor.hpp>
#include <mutex>
#include <optional>

#include "ble/link_listener.hpp"
#include "outputs/heart_rate_text.hpp"
#include "outputs/output_settings.hpp"
#include "outputs/output_state.hpp"

namespace vantrel::outputs {

// Keeps the latest heart rate in a file of the user's choosing, for streaming programs that
// show a text file: replaced whole on each sample, "--" while no link is live.
//
// The link's calls only note the value and, unless a write is already waiting, post one onto
// the output's own executor; a slow or full disk holds up that executor alone, and however many
// samples arrive meanwhile, the next write takes only the latest.
class TextFileOutput final : public ble::LinkListener {
public:
  explicit TextFileOutput(asio::any_io_executor executor);
  TextFileOutput(const TextFileOutput&) = delete;
  TextFileOutput& operator=(const TextFileOutput&) = delete;

  // Turns the output on or off, or moves it to another file; written at once when on.
  void apply(const TextFileSettings& settings);
  OutputState state() const { return state_.get(); }

  void measured(const HeartRateSample& sample, const HeartRateDetail& detail) override;
  void status_changed(const ConnectionStatus& status) override;
  void battery_read(const BatteryReading&) override {}
  void device_info_read(const DeviceInfo&) override {}

private:
  // Under the lock: asks for a write unless one is already waiting.
  void request_write();
  void write();

  asio::any_io_executor executor_;
  std::mutex mutex_;
  TextFileSettings settings_;
  std::optional<LiveValue> value_;
  bool write_waiting_ = false;
  SharedOutputState state_;
};

}  // namespace vantrel::outputs
