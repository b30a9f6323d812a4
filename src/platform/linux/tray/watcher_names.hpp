#pragma once

namespace vantrel::platform::linux_tray {

// Where the desktop's StatusNotifier watcher answers, and the bus's word when
// that name changes owner (a panel starting, restarting or going away).
inline constexpr const char *watcher_service = "org.kde.StatusNotifierWatcher";
inline constexpr const char *watcher_path = "/StatusNotifierWatcher";
inline constexpr const char *properties_interface =
    "org.freedesktop.DBus.Properties";
inline constexpr const char *watcher_owner_rule =
    "type='signal',sender='org.freedesktop.DBus',path='/org/freedesktop/DBus',"
    "interface='org.freedesktop.DBus',member='NameOwnerChanged',"
    "arg0='org.kde.StatusNotifierWatcher'";

} // namespace vantrel::platform::linux_tray
