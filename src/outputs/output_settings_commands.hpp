#pragma once

#include <functional>
#include <vector>

#include "core/command.hpp"
#include "outputs/output_settings_store.hpp"

namespace vantrel::outputs {

// Hands settings just stored to the outputs that run them.
using ApplyOutputSettings = std::function<void(const OutputSettings&)>;

// "get_output_settings" answers the record in force. "set_output_settings" takes the whole
// record as its arguments, stores it, hands it on and answers it; a bad field or a failed write
// changes nothing. UI thread.
std::vector<Command> output_settings_commands(OutputSettingsStore& store, ApplyOutputSettings apply);

}  // namespace vantrel::outputs
