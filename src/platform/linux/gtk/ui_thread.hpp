#pragma once

#include <functional>
#include <source_location>

namespace vantrel::platform {

// Runs work on the GTK main loop's thread: at once when already there, otherwise as soon as the
// loop gets to it. Callers on other threads never touch a widget themselves.
void run_on_ui_thread(std::function<void()> work);

// The calling thread is the UI thread from now on: the one that opened the display.
void claim_ui_thread();

// GTK, WebKit and their script values belong to the UI thread; a call from any other thread
// corrupts their state sooner or later, far from the call. This ends the process at once with a
// line naming the function that broke the rule, while the stack still shows its caller.
void expect_ui_thread(std::source_location caller = std::source_location::current());

}  // namespace vantrel::platform
