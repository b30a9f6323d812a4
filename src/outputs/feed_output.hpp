#pragma once

#include <memory>
#include <mutex>
#include <span>

#include "ble/link_listener.hpp"
#include "outputs/feed_messages.hpp"
#include "outputs/feed_server.hpp"
#include "outputs/output_settings.hpp"
#include "outputs/output_state.hpp"
#include "package/embedded_assets.hpp"

namespace vantrel::outputs {

// The overlay and live feed: a local HTTP server that shows the heart rate to a streaming
// program's browser source (/overlay) and to dashboards (/events, /ws, /latest.json, /metrics).
//
// The link's calls note the value and hand one message to the server, whose own thread writes
// it to the clients: a stuck client holds up neither the link nor the other outputs.
class FeedOutput final : public ble::LinkListener, private FeedSite {
public:
  // `pages` are the built pages; the overlay is one of their views.
  FeedOutput(FeedServerOpener open, std::span<const package::EmbeddedAsset> pages);
  // Stops the server first: its thread asks this object how to answer.
  ~FeedOutput() override;
  FeedOutput(const FeedOutput&) = delete;
  FeedOutput& operator=(const FeedOutput&) = delete;

  // Starts, stops or moves the server; its allowed origins apply to the next request.
  void apply(const FeedSettings& settings);
  OutputState state() const { return state_.get(); }
  // The floating card's look, which the overlay takes on: kept for clients to come and told to
  // those open now. The pages check it; the overlay repairs it again.
  void show_card_style(Json style);

  void measured(const HeartRateSample& sample, const HeartRateDetail& detail) override;
  void status_changed(const ConnectionStatus& status) override;
  void battery_read(const BatteryReading& reading) override;
  void device_info_read(const DeviceInfo&) override {}

private:
  FeedAnswer answer(const FeedRequest& request) const override;
  FeedAnswer page_file(std::string_view path) const;
  // Under the lock: to every open stream, in the order the link told.
  void publish(const Json& message);

  FeedServerOpener open_;
  std::span<const package::EmbeddedAsset> pages_;
  SharedOutputState state_;

  mutable std::mutex mutex_;
  FeedSettings settings_;
  FeedLatest latest_;
  std::unique_ptr<FeedServer> server_;
};

}  // namespace vantrel::outputs
