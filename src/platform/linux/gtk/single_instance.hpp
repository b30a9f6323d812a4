#pragma once

#include <gio/gio.h>

#include <functional>
#include <optional>
#include <string>

#include "core/result.hpp"
#include "platform/linux/gtk/gobject_ref.hpp"

namespace vantrel::platform {

// The application's unique name on the session bus, held as GApplication holds it: the first
// start owns the name; a later start finds it taken, asks its owner to show itself and ends. The
// bus frees a name with the connection that owned it, so an instance that crashed never blocks
// the next start. Without a session bus every start runs on its own.
class SingleInstance {
public:
  SingleInstance() = default;
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;
  ~SingleInstance();

  // Claims the name of application_id. True when this start is the one instance; false once it
  // has handed over to the instance that runs already, which it asks to show itself only when
  // `show_running` (a start in the background asks nothing), passing on the launch it came from
  // (DESKTOP_STARTUP_ID on X11, XDG_ACTIVATION_TOKEN on Wayland). `on_another_start` runs on the
  // thread that claimed, from its main loop, each time a later start asks, with that launch's id
  // (empty when it had none, or is an older build that does not pass it on).
  Result<bool> claim(const std::string& application_id, bool show_running,
                     std::function<void(const std::string& launch_id)> on_another_start);

private:
  struct RegisterFailure {
    std::string message;
    std::string bus_error;  // the bus error's name, as launch::after_failed_claim reads it
  };
  // Nothing when this process holds the name or has found its owner.
  std::optional<RegisterFailure> register_on_bus(const std::string& application_id);
  void forget_application();

  GObjectRef<GApplication> application_;
  std::function<void(const std::string& launch_id)> on_another_start_;
  gulong activated_ = 0;
  GObjectRef<GSimpleAction> present_;
};

}  // namespace vantrel::platform
