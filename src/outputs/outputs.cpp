/*
 * Fans each link event out to the text file, OSC and feed outputs through one listener list, and
 * passes settings to each output in turn. The constructor registers the outputs and applies the
 * settings before it starts the two worker threads, so the first text file write is already posted
 * when its thread starts.
 */
#include "outputs/outputs.hpp"

namespace vantrel::outputs {

Outputs::Outputs(const OutputSettings& settings, OscSenderOpener open_osc,
                 FeedServerOpener open_feed, std::span<const package::EmbeddedAsset> pages)
    : osc_(osc_thread_.executor(), std::move(open_osc)), feed_(std::move(open_feed), pages) {
  each_.add(text_file_);
  each_.add(osc_);
  each_.add(feed_);
  apply(settings);
  text_file_thread_.start();
  osc_thread_.start();
}

// Members go in reverse order of declaration, so each output would be destroyed before its thread;
// a posted text file write holds a bare `this` and must not run after that.
Outputs::~Outputs() {
  text_file_thread_.stop();
  osc_thread_.stop();
}

void Outputs::apply(const OutputSettings& settings) {
  text_file_.apply(settings.text_file);
  osc_.apply(settings.osc);
  feed_.apply(settings.feed);
}

Json Outputs::states() const {
  return Json{{"osc", to_json(osc_.state())},
              {"feed", to_json(feed_.state())},
              {"textFile", to_json(text_file_.state())}};
}

void Outputs::measured(const HeartRateSample& sample, const HeartRateDetail& detail) {
  each_.measured(sample, detail);
}
void Outputs::status_changed(const ConnectionStatus& status) { each_.status_changed(status); }
void Outputs::battery_read(const BatteryReading& reading) { each_.battery_read(reading); }
void Outputs::device_info_read(const DeviceInfo& info) { each_.device_info_read(info); }

}  // namespace vantrel::outputs
