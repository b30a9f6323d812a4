/*
 * Starts the desktop's handler for a URI through GIO's asynchronous launch, carrying the caller's
 * callback across the wait in a heap copy that the completion handler frees.
 */
#include "platform/linux/gtk/uri_launcher.hpp"

#include <gio/gio.h>

#include <memory>

#include "platform/linux/gtk/ui_thread.hpp"

namespace vantrel::platform {

void launch_default_handler(const std::string& uri, std::function<void(Result<Done>)> done) {
  expect_ui_thread();
  using LaunchDone = std::function<void(Result<Done>)>;
  g_app_info_launch_default_for_uri_async(
      uri.c_str(), nullptr, nullptr,
      [](GObject*, GAsyncResult* result, gpointer data) {
        // Taking ownership before anything else means both ways out free the callback once it has
        // run.
        std::unique_ptr<LaunchDone> done{static_cast<LaunchDone*>(data)};
        GError* error = nullptr;
        if (g_app_info_launch_default_for_uri_finish(result, &error)) return (*done)(Done{});
        std::string why = error ? error->message : "no handler";
        g_clear_error(&error);
        (*done)(Error{why});
      },
      new LaunchDone(std::move(done)));
}

}  // namespace vantrel::platform
