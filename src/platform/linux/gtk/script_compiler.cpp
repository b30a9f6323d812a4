#include "platform/linux/gtk/script_compiler.hpp"

#include <glib.h>

namespace vantrel::platform {

void leave_script_compiler_off() {
  // The script engine reads its options from the environment once, when it starts.
  g_setenv("JSC_useJIT", "false", FALSE);
}

}  // namespace vantrel::platform
