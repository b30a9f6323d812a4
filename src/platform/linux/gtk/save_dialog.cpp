/*
 * Shows the save dialog without blocking and hands the outcome to a callback. The callback travels
 * on the heap as the signal's data, and the response handler takes it back, releases the dialog
 * and calls it.
 */
#include "platform/linux/gtk/save_dialog.hpp"

#include <gtk/gtk.h>

#include <memory>

#include "platform/linux/gtk/ui_thread.hpp"

namespace vantrel::platform {
namespace {

using Chosen = std::function<void(std::optional<std::string>)>;

void on_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  // Owns the callback from here, so it is freed after the call below.
  std::unique_ptr<Chosen> chosen{static_cast<Chosen*>(data)};
  std::optional<std::string> path;
  if (response == GTK_RESPONSE_ACCEPT) {
    // An accepted choice without a local filename gives null, and then the callback hears none, as
    // on cancel.
    if (gchar* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog))) {
      path = name;
      g_free(name);
    }
  }
  // The dialog's last reference: it goes once its answer is handed on.
  g_object_unref(dialog);
  (*chosen)(std::move(path));
}

}  // namespace

void ask_save_path(const std::string& suggested_name, Chosen chosen) {
  expect_ui_thread();
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
      "导出记录", nullptr, GTK_FILE_CHOOSER_ACTION_SAVE, "保存", "取消");
  gtk_file_chooser_set_do_overwrite_confirmation(GTK_FILE_CHOOSER(dialog), TRUE);
  gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(dialog), suggested_name.c_str());
  g_signal_connect(dialog, "response", G_CALLBACK(on_response), new Chosen(std::move(chosen)));
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

}  // namespace vantrel::platform
