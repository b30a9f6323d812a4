#include "platform/linux/gtk/script_compilers.hpp"

#include <glib.h>

namespace vantrel::platform {

void leave_optimising_script_compilers_off() {
  // The script engine reads its options from the environment once, when it starts.
  g_setenv("JSC_useDFGJIT", "false", FALSE);
}

}  // namespace vantrel::platform
