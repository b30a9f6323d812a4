#pragma once

#include <functional>

namespace vantrel::platform {

// Runs work on the GTK main loop's thread: at once when already there, otherwise as soon as the
// loop gets to it. Callers on other threads never touch a widget themselves.
void run_on_ui_thread(std::function<void()> work);

}  // namespace vantrel::platform
