#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/result.hpp"
#include "shell/tray.hpp"

namespace vantrel::platform::linux_tray {

// The tray icon as a StatusNotifierItem with a dbusmenu menu on the session bus, registered with
// whichever StatusNotifierWatcher runs now or later. Without a session bus the icon takes title,
// tooltip and image and shows nowhere; showing or hiding it then fails with the reason.
//
// on_menu_item receives the clicked item's id on the D-Bus loop thread; the caller hops it to
// wherever menu events are handled.
Result<std::unique_ptr<shell::TrayIcon>> create_status_notifier_tray(
    const shell::TraySpec& spec, std::function<void(const std::string& item_id)> on_menu_item);

}  // namespace vantrel::platform::linux_tray
