#pragma once

namespace vantrel::platform {

// Chooses GDK's display backend before GTK starts, and says on standard error which way it took.
// On a Wayland session GTK 3 windows cannot place themselves or stay above others (Wayland has
// no protocol for either in GTK 3), while through XWayland they can, and the compositors of GNOME
// and KDE honour both for X11 windows: where XWayland is there (DISPLAY is set beside
// WAYLAND_DISPLAY) the windows go through it, and where nothing answers on that DISPLAY they
// stay native. A GDK_BACKEND the user set is left as it is.
void choose_display_backend();

// Once GTK has opened the display on a Wayland session with a DISPLAY beside it: says which of
// the two the windows went through.
void tell_which_display_opened();

// Once GTK has opened the display: on a native Wayland display (no XWayland, or the user's own
// GDK_BACKEND), says how the windows that float above the others float there: as overlay
// surfaces where the compositor offers layer-shell, otherwise as normal windows the compositor
// places.
void tell_how_floating_windows_float(bool overlay_surfaces);

}  // namespace vantrel::platform
