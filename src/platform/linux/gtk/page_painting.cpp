#include "platform/linux/gtk/page_painting.hpp"

#include <string_view>
#include <system_error>

namespace vantrel::platform {

namespace {

// A GPU offers a render node (renderD128 and on) to unprivileged clients such as the page engine.
bool has_render_node(const std::filesystem::path& render_devices) {
  std::error_code failed;
  for (std::filesystem::directory_iterator entry(render_devices, failed), end;
       !failed && entry != end; entry.increment(failed)) {
    if (std::string_view(entry->path().filename().native()).starts_with("renderD")) return true;
  }
  return false;
}

}  // namespace

WebKitHardwareAccelerationPolicy page_painting_policy(const std::filesystem::path& render_devices) {
  return has_render_node(render_devices) ? WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS
                                         : WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER;
}

}  // namespace vantrel::platform
