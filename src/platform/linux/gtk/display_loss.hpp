#pragma once

namespace vantrel::platform {

// Once GTK has opened the display: when the display's connection breaks (the compositor or X
// server ended or crashed), the process ends with status 1, as GDK ends it, and standard error
// says why, which GDK says little or nothing about. Installs a process-wide hook for it: Xlib's
// I/O error handler on X11, GLib's log writer on Wayland.
void end_when_the_display_goes_away();

}  // namespace vantrel::platform
