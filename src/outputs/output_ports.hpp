#pragma once

#include <functional>

#include "outputs/osc_sender.hpp"
#include "outputs/output_settings_store.hpp"

namespace vantrel::outputs {

// What the platform gives the outputs: where their settings are kept, and how OSC is sent.
// Without them the defaults hold (every output off), changes are refused and OSC reports that
// there is no sender.
struct OutputPorts {
  std::function<OutputSettingsStore()> settings = &settings_kept_nowhere;
  OscSenderOpener open_osc = &no_osc_sender;
};

}  // namespace vantrel::outputs
