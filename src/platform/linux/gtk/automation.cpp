/*
 * Lets a WebKit automation session drive the application's existing main window instead of a view
 * made for it. `allow_automation` connects the start of a session to `on_automation_started`,
 * which connects the session's request for a view to `main_view`.
 */
#include "platform/linux/gtk/automation.hpp"

#include <string>

#include "package/identity.hpp"
#include "package/window_labels.hpp"
#include "platform/linux/gtk/web_window.hpp"

namespace vantrel::platform {
namespace {

// Null when there is no main window at the time of the request.
WebKitWebView* main_view(WebKitAutomationSession*, gpointer shell) {
  auto* window = static_cast<shell::Shell*>(shell)->find_window(package::window_label::main);
  return window ? static_cast<WebWindow*>(window)->view() : nullptr;
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer shell) {
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, std::string{package::package_name}.c_str());
  webkit_application_info_set_version(info, 0, 0, 1);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(main_view), shell);
}

}  // namespace

void allow_automation(WebKitWebContext* context, shell::Shell& shell) {
  webkit_web_context_set_automation_allowed(context, TRUE);
  // The shell is passed on as a bare pointer, so it must outlive these signal connections.
  g_signal_connect(context, "automation-started", G_CALLBACK(on_automation_started), &shell);
}

}  // namespace vantrel::platform
