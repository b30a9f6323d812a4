#include "platform/linux/run.hpp"

#include "app/startup.hpp"
#include "package/packaged_app.hpp"
#include "platform/linux/bluez/bluez_central.hpp"
#include "platform/linux/gtk/gtk_shell.hpp"
#include "platform/linux/tray/status_notifier_tray.hpp"

namespace vantrel {

int run() {
  platform::GtkShell shell{&platform::linux_tray::create_status_notifier_tray};
  return app::run_application(shell, package::packaged_app_config(),
                              std::make_shared<platform::BluezCentral>());
}

}  // namespace vantrel
