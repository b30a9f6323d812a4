#include "platform/linux/gtk/display_backend.hpp"

#include <gdk/gdk.h>

#include <cstdlib>
#include <string>

#include "core/diagnostics.hpp"

namespace vantrel::platform {
namespace {

bool is_set(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

}  // namespace

void choose_display_backend() {
  if (is_set("GDK_BACKEND")) {
    write_diagnostic_line(std::string{"[display] GDK_BACKEND="} + std::getenv("GDK_BACKEND") +
                          " as set by the user");
    return;
  }
  if (!is_set("WAYLAND_DISPLAY")) return;
  if (is_set("DISPLAY")) {
    gdk_set_allowed_backends("x11");
    write_diagnostic_line("[display] Wayland session: windows go through XWayland, so the "
                          "floating card can place itself and stay on top");
  } else {
    write_diagnostic_line("[display] Wayland session without XWayland: native Wayland windows, "
                          "placed by the compositor; the floating card cannot stay on top");
  }
}

}  // namespace vantrel::platform
