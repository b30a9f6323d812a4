#include "platform/linux/gtk/single_instance.hpp"

#include <cstdlib>
#include <optional>
#include <utility>

#include "launch/hand_over.hpp"

namespace vantrel::platform {
namespace {

// The action a later start activates to show the running instance for its launch; "activate"
// without a launch id stays for starts of older builds.
constexpr const char* present_action = "present";

// The launch this start came from, as its launcher named it.
std::string launch_id_of_this_start() {
  for (const char* variable : {"DESKTOP_STARTUP_ID", "XDG_ACTIVATION_TOKEN"}) {
    const char* id = std::getenv(variable);
    if (id != nullptr && *id != '\0') return id;
  }
  return {};
}

}  // namespace

SingleInstance::~SingleInstance() { forget_application(); }

void SingleInstance::forget_application() {
  if (activated_ != 0) g_signal_handler_disconnect(application_.get(), activated_);
  activated_ = 0;
  if (present_) g_signal_handlers_disconnect_by_data(present_.get(), this);
  present_ = {};
  application_ = {};
}

std::optional<SingleInstance::RegisterFailure> SingleInstance::register_on_bus(
    const std::string& application_id) {
  forget_application();
  application_ = GObjectRef<GApplication>{
      g_application_new(application_id.c_str(), G_APPLICATION_DEFAULT_FLAGS)};
  activated_ = g_signal_connect_swapped(
      application_.get(), "activate", G_CALLBACK(+[](SingleInstance* self) {
        if (self->on_another_start_) self->on_another_start_({});
      }),
      this);
  present_ = GObjectRef<GSimpleAction>{g_simple_action_new(present_action, G_VARIANT_TYPE_STRING)};
  g_signal_connect_swapped(present_.get(), "activate",
                           G_CALLBACK(+[](SingleInstance* self, GVariant* launch_id) {
                             if (self->on_another_start_) {
                               self->on_another_start_(g_variant_get_string(launch_id, nullptr));
                             }
                           }),
                           this);
  g_action_map_add_action(G_ACTION_MAP(application_.get()), G_ACTION(present_.get()));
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
                                   std::function<void(const std::string&)> on_another_start) {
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
  auto* running = G_ACTION_GROUP(application_.get());
  if (g_action_group_has_action(running, present_action)) {
    g_action_group_activate_action(running, present_action,
                                   g_variant_new_string(launch_id_of_this_start().c_str()));
  } else {
    g_application_activate(application_.get());
  }
  if (GDBusConnection* bus = g_application_get_dbus_connection(application_.get())) {
    g_dbus_connection_flush_sync(bus, nullptr, nullptr);
  }
  return false;
}

}  // namespace vantrel::platform
