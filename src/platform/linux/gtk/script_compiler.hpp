#pragma once

namespace vantrel::platform {

// The page engine's script compilers keep what they compiled, and the profiles that led there,
// for as long as a page lives, and with them its script heap collects only its young generation:
// live at 1 Hz the page process crept up without end, and after each faster stretch it kept
// what it had reached. Interpreted, the heap is collected whole and falls back to where it
// started, in this process and the page processes it starts (they inherit its environment).
// The pages do little per sample, so this costs about 2 % of a core at 1 Hz. A value the
// user set is kept.
void leave_script_compiler_off();

}  // namespace vantrel::platform
