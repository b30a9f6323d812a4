#include "platform/linux/gtk/display_backend.hpp"

#include <gdk/gdk.h>
#include <gdk/gdkwayland.h>
#include <gdk/gdkx.h>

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
  // Without XWayland the windows stay native; how the floating card fares there is said once the
  // display is open. A DISPLAY beside WAYLAND_DISPLAY may be left over from elsewhere (a user
  // service, a launcher, an XWayland that died): GDK then falls back to the Wayland session.
  if (is_set("WAYLAND_DISPLAY") && is_set("DISPLAY")) gdk_set_allowed_backends("x11,wayland");
}

void tell_which_display_opened() {
  if (is_set("GDK_BACKEND") || !is_set("WAYLAND_DISPLAY") || !is_set("DISPLAY")) return;
  if (GDK_IS_X11_DISPLAY(gdk_display_get_default())) {
    write_diagnostic_line("[display] Wayland session: windows go through XWayland, so the "
                          "floating card can place itself and stay on top");
  } else {
    write_diagnostic_line(std::string{"[display] nothing answers on DISPLAY="} +
                          std::getenv("DISPLAY") + ": the windows are native Wayland ones");
  }
}

void tell_how_floating_windows_float(bool overlay_surfaces) {
  if (!GDK_IS_WAYLAND_DISPLAY(gdk_display_get_default())) return;
  if (overlay_surfaces) {
    write_diagnostic_line("[display] native Wayland windows: the floating card is an overlay "
                          "layer surface, placed where computed and kept on top");
  } else {
    write_diagnostic_line("[display] native Wayland windows without layer-shell: the floating "
                          "card is a normal window, placed by the compositor; it cannot stay on "
                          "top");
  }
}

}  // namespace vantrel::platform
