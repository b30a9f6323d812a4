#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/image.hpp"
#include "shell/window.hpp"

namespace vantrel::shell {

struct ServedAsset {
  std::string body;
  std::string mime_type;
};

// What the shell needs to build the application: nothing of it is read from disk.
struct AppConfig {
  std::string application_id;
  std::string product_name;
  std::vector<WindowSpec> windows;  // created, in order, once the event loop is ready
  std::optional<RgbaImage> default_window_icon;
  // Answers a request path of the application's scheme (query already removed).
  std::function<std::optional<ServedAsset>(std::string_view path)> serve_asset;
  // Runs in every page before its own scripts, after the bridge exists.
  std::string page_script;
  // A start while the application runs already hands over to the running instance and ends;
  // true asks that instance to show itself.
  bool show_running_instance = true;
};

}  // namespace vantrel::shell
