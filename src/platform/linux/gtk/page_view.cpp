/*
 * Builds a web view from a fresh content manager and settings object, then either opens it on the
 * given context or relates it to an existing view. Scripts and the message handler go into the
 * manager before the view exists, so they are in place for its first page.
 */
#include "platform/linux/gtk/page_view.hpp"

#include "platform/linux/gtk/automation.hpp"
#include "platform/linux/gtk/bridge_script.hpp"

namespace vantrel::platform {
namespace {

// An empty source adds nothing. Otherwise the script goes into the top frame only, not into
// embedded frames, and runs at document start, before the page's own scripts.
void add_user_script(WebKitUserContentManager* manager, const std::string& source) {
  if (source.empty()) return;
  WebKitUserScript* script = webkit_user_script_new(
      source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
}

}  // namespace

WebKitWebView* make_page_view(const PageViewSettings& settings, const shell::WindowSpec& spec,
                              WebKitWebView* sharing) {
  WebKitUserContentManager* manager = webkit_user_content_manager_new();
  // The order matters: scripts run as added, so the later two can rely on the bridge.
  add_user_script(manager, bridge_script(spec.label));
  add_user_script(manager, settings.page_script);
  add_user_script(manager, spec.initialization_script);
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, bridge_channel,
                                                                         nullptr);
  WebKitSettings* view_settings = webkit_settings_new();
  webkit_settings_set_enable_developer_extras(view_settings, FALSE);
  webkit_settings_set_hardware_acceleration_policy(view_settings, settings.painting);

  const gboolean automated = automation_allowed ? TRUE : FALSE;
  GtkWidget* view = nullptr;
  if (sharing == nullptr) {
    // No context is passed in the related case below, because a related view takes it from
    // `sharing`.
    view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", settings.context,
                                   "user-content-manager", manager, "settings", view_settings,
                                   "is-controlled-by-automation", automated, nullptr));
  } else {
    // A related view inherits automation from the first one; setting it again is refused.
    view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", sharing,
                                   "user-content-manager", manager, "settings", view_settings,
                                   nullptr));
  }
  // The view holds its own references to both objects, so the ones from their creation are dropped
  // here.
  g_object_unref(view_settings);
  g_object_unref(manager);
  return WEBKIT_WEB_VIEW(view);
}

}  // namespace vantrel::platform
