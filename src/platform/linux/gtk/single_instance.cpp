#include "platform/linux/gtk/single_instance.hpp"

#include <optional>
#include <utility>

#include "launch/hand_over.hpp"

namespace vantrel::platform {

SingleInstance::~SingleInstance() { forget_application(); }

void SingleInstance::forget_application() {
  if (activated_ != 0) g_signal_handler_disconnect(application_.get(), activated_);
  activated_ = 0;
  application_ = {};
}

std::optional<SingleInstance::RegisterFailure> SingleInstance::register_on_bus(
    const std::string& application_id) {
  forget_application();
  application_ = GObjectRef<GApplication>{
      g_application_new(application_id.c_str(), G_APPLICATION_DEFAULT_FLAGS)};
  activated_ = g_signal_connect_swapped(
      application_.get(), "activate", G_CALLBACK(+[](SingleInstance* self) {
        if (self->on_another_start_) self->on_another_start_();
      }),
      this);
  GError* error = nullptr;
  if (g_application_register(application_.get(), nullptr, &error)) return std::nullopt;
  RegisterFailure failure{error != nullptr ? error->message : "no reason given", {}};
  if (error != nullptr) {
    // The bus error's own name, whether the bus sent it or GDBus made it up locally.
    gchar* name = g_dbus_error_encode_gerror(error);
    failure.bus_error = name;
    g_free(name);
  }
  g_clear_error(&error);
  forget_application();
  return failure;
}

Result<bool> SingleInstance::claim(const std::string& application_id, bool show_running,
                                   std::function<void()> on_another_start) {
  if (application_) return Error{"the application's name is claimed already"};
  if (!g_application_id_is_valid(application_id.c_str())) {
    return Error{"not an application id: " + application_id};
  }
  on_another_start_ = std::move(on_another_start);
  // An instance that is ending still owns the name until its connection closes, or has just let
  // it go: the name is free on the next try.
  constexpr int attempts = 3;
  for (int attempt = 1;; ++attempt) {
    const auto failed = register_on_bus(application_id);
    if (!failed) break;
    if (attempt == attempts ||
        launch::after_failed_claim(failed->bus_error) != launch::AfterFailedClaim::claim_again) {
      return Error{"cannot register the application on the session bus: " + failed->message};
    }
  }
  if (!g_application_get_is_remote(application_.get())) return true;
  if (!show_running) return false;

  // The running instance is asked to show itself; the request must have left before this
  // process ends, or the bus drops it with the connection.
  g_application_activate(application_.get());
  if (GDBusConnection* bus = g_application_get_dbus_connection(application_.get())) {
    g_dbus_connection_flush_sync(bus, nullptr, nullptr);
  }
  return false;
}

}  // namespace vantrel::platform
