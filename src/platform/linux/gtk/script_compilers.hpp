#pragma once

namespace vantrel::platform {

// The page engine's optimising script compilers keep what they compiled, and the profiles that
// led there, for as long as the page lives; with them the script heap's old generation grows
// through hours live. The pages' work per sample is small, and the baseline compiler does it at
// the same cost, so those compilers are left off in this process and the page processes it
// starts (they inherit its environment). A value the user set is kept.
void leave_optimising_script_compilers_off();

}  // namespace vantrel::platform
