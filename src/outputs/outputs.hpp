#pragma once

#include "async/worker_threads.hpp"
#include "ble/link_listener.hpp"
#include "outputs/feed_output.hpp"
#include "outputs/osc_output.hpp"
#include "outputs/output_settings.hpp"
#include "outputs/text_file_output.hpp"

namespace vantrel::outputs {

// Every output beside the app's own displays, as one listener of the link. Each output runs on
// a thread of its own, so a stuck receiver or disk holds up neither the link nor another output.
class Outputs final : public ble::LinkListener {
public:
  // `pages` are the built pages, which the feed serves its overlay from.
  Outputs(const OutputSettings& settings, OscSenderOpener open_osc,
          FeedServerOpener open_feed = &no_feed_server,
          std::span<const package::EmbeddedAsset> pages = {});
  // Stops the outputs' threads first: no write runs once an output goes.
  ~Outputs();
  Outputs(const Outputs&) = delete;
  Outputs& operator=(const Outputs&) = delete;

  void apply(const OutputSettings& settings);
  // What each output is doing, as the settings panel shows it: {"osc", "feed", "textFile"}.
  Json states() const;
  // The floating card's look, for the feed's overlay.
  void show_card_style(Json style) { feed_.show_card_style(std::move(style)); }

  void measured(const HeartRateSample& sample, const HeartRateDetail& detail) override;
  void status_changed(const ConnectionStatus& status) override;
  void battery_read(const BatteryReading& reading) override;
  void device_info_read(const DeviceInfo& info) override;

private:
  async::WorkerThreads text_file_thread_{1};
  TextFileOutput text_file_{text_file_thread_.executor()};
  async::WorkerThreads osc_thread_{1};
  OscOutput osc_;
  // The feed's server runs on a thread of its own.
  FeedOutput feed_;
  ble::LinkListeners each_;
};

}  // namespace vantrel::outputs
