#pragma once

#include "core/command.hpp"
#include "outputs/outputs.hpp"

namespace vantrel::outputs {

// "set_overlay_style": the floating card's look, told by the pages whenever it changes (and by
// the card at every start), so that the feed's overlay looks like the card. Kept in memory only:
// the pages own the record.
Command overlay_style_command(Outputs& outputs);

}  // namespace vantrel::outputs
