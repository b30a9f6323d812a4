// The least a GTK 3 + WebKitGTK program shaped like the application does to start: a shown
// window and two hidden ones, each with a web view related to the first (so the three share one
// web process), each loading a trivial page with a line of the pages' Chinese text. The start-up benchmark holds the application's
// start and memory against this floor. It prints "loaded" once the three pages have loaded.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <filesystem>
#include <string_view>

namespace {

// Chinese text in the pages' own font stack: the floor loads the same CJK font the pages do, so
// the comparison holds what the page engine costs for our pages and not the font.
constexpr const char* trivial_page =
    "<!doctype html><meta charset=utf-8><title>floor</title>"
    "<p style=\"font-family: -apple-system, BlinkMacSystemFont, 'SF Pro Text', 'Segoe UI', "
    "sans-serif\">已订阅 Heart Rate Measurement · 实时趋势 · 电量 传感器 厂商 型号 固件</p>";
constexpr int main_width = 680;
constexpr int main_height = 760;
int pages_loading = 3;

// Painted as the application paints on this machine: on the CPU unless a GPU offers a render node.
WebKitHardwareAccelerationPolicy painting_policy() {
  std::error_code failed;
  for (std::filesystem::directory_iterator entry("/dev/dri", failed), end;
       !failed && entry != end; entry.increment(failed)) {
    if (std::string_view(entry->path().filename().native()).starts_with("renderD")) {
      return WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS;
    }
  }
  return WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER;
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer) {
  if (event != WEBKIT_LOAD_FINISHED || --pages_loading != 0) return;
  std::puts("loaded");
  std::fflush(stdout);
}

GtkWidget* window_with_page(WebKitWebView* related, WebKitSettings* settings) {
  GtkWidget* view = related == nullptr
                        ? GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "settings", settings,
                                                  nullptr))
                        : GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", related,
                                                  "settings", settings, nullptr));
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), nullptr);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_container_add(GTK_CONTAINER(window), view);
  gtk_widget_show(view);
  webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), trivial_page, nullptr);
  return window;
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  WebKitSettings* settings = webkit_settings_new();
  webkit_settings_set_hardware_acceleration_policy(settings, painting_policy());

  GtkWidget* main_window = window_with_page(nullptr, settings);
  gtk_window_set_default_size(GTK_WINDOW(main_window), main_width, main_height);
  g_signal_connect(main_window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  auto* first_view = WEBKIT_WEB_VIEW(gtk_bin_get_child(GTK_BIN(main_window)));
  window_with_page(first_view, settings);
  window_with_page(first_view, settings);
  g_object_unref(settings);

  gtk_widget_show(main_window);
  gtk_main();
  return 0;
}
