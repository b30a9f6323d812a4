#pragma once

#include "core/command.hpp"
#include "outputs/outputs.hpp"

namespace vantrel::outputs {

// "get_output_state": what each output is doing, {"osc", "textFile"}, each {"running", "error"}.
// The settings panel asks while it is shown: a receiver or disk may fail at any time.
Command output_state_command(const Outputs& outputs);

}  // namespace vantrel::outputs
