#pragma once

#include <functional>
#include <span>

#include "outputs/feed_server.hpp"
#include "outputs/osc_sender.hpp"
#include "outputs/output_settings_store.hpp"
#include "package/embedded_assets.hpp"

namespace vantrel::outputs {

// What the platform gives the outputs: where their settings are kept, how OSC is sent, the
// feed's server and the pages it serves its overlay from. Without them the defaults hold (every
// output off), changes are refused and OSC and the feed report that there is no sender or server.
struct OutputPorts {
  std::function<OutputSettingsStore()> settings = &settings_kept_nowhere;
  OscSenderOpener open_osc = &no_osc_sender;
  FeedServerOpener open_feed = &no_feed_server;
  std::span<const package::EmbeddedAsset> pages;
};

}  // namespace vantrel::outputs
