#include "platform/linux/run.hpp"

#include "app/startup.hpp"
#include "platform/linux/gtk/gtk_shell.hpp"

namespace vantrel {

int run() {
  platform::GtkShell shell{nullptr};
  return app::run_application(shell);
}

}  // namespace vantrel
