#include "platform/linux/gtk/display_backend.hpp"

#include <gdk/gdk.h>
#include <gdk/gdkwayland.h>
#include <gdk/gdkx.h>
#include <glib-unix.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "core/diagnostics.hpp"

namespace vantrel::platform {
namespace {

bool is_set(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

// The socket the display's events arrive on, or -1 for a backend without one we know.
int display_connection(GdkDisplay* display) {
  if (GDK_IS_X11_DISPLAY(display)) return ConnectionNumber(gdk_x11_display_get_xdisplay(display));
  if (GDK_IS_WAYLAND_DISPLAY(display)) {
    return wl_display_get_fd(gdk_wayland_display_get_wl_display(display));
  }
  return -1;
}

}  // namespace

void choose_display_backend() {
  if (is_set("GDK_BACKEND")) {
    write_diagnostic_line(std::string{"[display] GDK_BACKEND="} + std::getenv("GDK_BACKEND") +
                          " as set by the user");
    return;
  }
  // Without XWayland the windows stay native; how the floating card fares there is said once the
  // display is open.
  if (!is_set("WAYLAND_DISPLAY") || !is_set("DISPLAY")) return;
  gdk_set_allowed_backends("x11");
  write_diagnostic_line("[display] Wayland session: windows go through XWayland, so the "
                        "floating card can place itself and stay on top");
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

void end_when_the_display_goes_away() {
  const int connection = display_connection(gdk_display_get_default());
  if (connection < 0) return;
  // Ahead of GDK's own event source, which meets the same hang-up and ends the process there.
  const auto display_went_away = [](gint, GIOCondition, gpointer) -> gboolean {
    write_diagnostic_line("[display] the display went away (its compositor or X server ended): "
                          "the application ends");
    // Nothing can be shown or closed any more: every further GDK call would fail.
    _exit(EXIT_FAILURE);
  };
  g_unix_fd_add_full(G_PRIORITY_HIGH, connection, static_cast<GIOCondition>(G_IO_HUP | G_IO_ERR),
                     display_went_away, nullptr, nullptr);
}

}  // namespace vantrel::platform
