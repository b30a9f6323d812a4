#pragma once

namespace vantrel::platform {

// Chooses GDK's display backend before GTK starts, and says on standard error which way it took.
// On a Wayland session GTK 3 windows cannot place themselves or stay above others (Wayland has
// no protocol for either in GTK 3), while through XWayland they can, and the compositors of GNOME
// and KDE honour both for X11 windows: where XWayland is there (DISPLAY is set beside
// WAYLAND_DISPLAY) the windows go through it. A GDK_BACKEND the user set is left as it is.
void choose_display_backend();

}  // namespace vantrel::platform
