/*
 * Checks the name before touching GTK's settings, so a refused one changes nothing. "dark" sets
 * the preference to true and "light" to false; no theme resets the property, which drops the
 * application's own value.
 */
#include "platform/linux/gtk/theme.hpp"

#include <gtk/gtk.h>

#include "platform/linux/gtk/ui_thread.hpp"

namespace vantrel::platform {

Result<Done> prefer_theme(const std::optional<std::string>& theme) {
  expect_ui_thread();
  if (theme && *theme != "light" && *theme != "dark") return Error{"unknown theme " + *theme};
  GtkSettings* settings = gtk_settings_get_default();
  if (settings == nullptr) return Error{"no display settings"};
  if (theme) {
    g_object_set(settings, "gtk-application-prefer-dark-theme", *theme == "dark", nullptr);
  } else {
    gtk_settings_reset_property(settings, "gtk-application-prefer-dark-theme");
  }
  return Done{};
}

}  // namespace vantrel::platform
