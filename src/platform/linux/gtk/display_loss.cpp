#include "platform/linux/gtk/display_loss.hpp"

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
