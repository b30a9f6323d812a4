/*
 * Puts two script engine options in the environment, unless already set there.
 */
#include "platform/linux/gtk/script_engine_options.hpp"

#include <glib.h>

namespace vantrel::platform {

void set_script_engine_options() {
  g_setenv("JSC_useJIT", "false", FALSE);
  g_setenv("JSC_largeHeapSize", "8388608", FALSE);
}

}  // namespace vantrel::platform
