#include "platform/linux/gtk/display_backend.hpp"

#include <gdk/gdk.h>
#include <gdk/gdkwayland.h>
#include <gdk/gdkx.h>
#include <poll.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "core/diagnostics.hpp"

namespace vantrel::platform {
namespace {

bool is_set(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

// The Wayland display's socket, once watched for a hang-up.
int wayland_connection = -1;

bool wayland_connection_hung_up() {
  pollfd connection{wayland_connection, POLLIN, 0};
  return poll(&connection, 1, 0) == 1 && (connection.revents & (POLLHUP | POLLERR)) != 0;
}

void say_the_display_went_away(std::string_view how) {
  write_diagnostic_line("[display] the display went away (" + std::string{how} +
                        "): the application ends");
}

const char* log_field(const GLogField* fields, gsize count, std::string_view key) {
  for (gsize i = 0; i < count; ++i) {
    if (key == fields[i].key && fields[i].length < 0) {
      return static_cast<const char*>(fields[i].value);
    }
  }
  return nullptr;
}

// GDK on Wayland ends the process once the compositor hung up, wherever it meets the hang-up
// (reading events, flushing requests), after a message of its own: that message is said as ours.
GLogWriterOutput write_log(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer) {
  const char* domain = log_field(fields, count, "GLIB_DOMAIN");
  const char* message = log_field(fields, count, "MESSAGE");
  if ((level & G_LOG_LEVEL_MESSAGE) != 0 && domain != nullptr && message != nullptr &&
      std::string_view{domain} == "Gdk" && wayland_connection_hung_up()) {
    say_the_display_went_away(message);
    return G_LOG_WRITER_HANDLED;
  }
  return g_log_writer_default(level, fields, count, nullptr);
}

// Xlib calls this once the X server's connection broke, wherever Xlib met it; it must not return.
int x_server_went_away(Display*) {
  say_the_display_went_away("the X server's connection broke");
  // Nothing can be shown or closed any more: every further GDK call would fail.
  _exit(EXIT_FAILURE);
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
  GdkDisplay* display = gdk_display_get_default();
  if (GDK_IS_X11_DISPLAY(display)) {
    // In place of GDK's own handler, which ends the process saying little or nothing.
    XSetIOErrorHandler(x_server_went_away);
  } else if (GDK_IS_WAYLAND_DISPLAY(display)) {
    wayland_connection = wl_display_get_fd(gdk_wayland_display_get_wl_display(display));
    g_log_set_writer_func(write_log, nullptr, nullptr);
  }
}

}  // namespace vantrel::platform
