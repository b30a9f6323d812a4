#pragma once

namespace vantrel::platform {

// How the page engine runs the pages' scripts, set in the environment before it starts: this
// process and the page processes it starts read their options from there (they inherit it).
// A value the user set is kept. Called while the process has no other thread: setting a variable
// races with any thread that reads the environment.
//
// Interpreted: the engine's script compilers keep what they compiled, and the profiles that led
// there, for as long as a page lives, and with them its script heap collects only its young
// generation: live at 1 Hz the page process crept up without end, and after each faster stretch
// it kept what it had reached. Interpreted, the heap is collected whole. The pages do little per
// sample, so this costs about 2 % of a core at 1 Hz.
//
// A small heap: by default the script heap grows to 32 MB before a busy page collects it, and
// live at 4 Hz a page never rests long enough for the idle collection. The page process then
// swung between 45 and 85 MB and kept a few MB more after every fast stretch; collected at 8 MB
// it stays within 44-51 MB and comes back to its floor, for a collection every few seconds.
void set_script_engine_options();

}  // namespace vantrel::platform
