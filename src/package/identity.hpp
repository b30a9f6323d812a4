#pragma once

#include <string_view>

namespace vantrel::package {

inline constexpr std::string_view product_name = "Vantrel桌面版";
inline constexpr std::string_view version = "0.0.1";
inline constexpr std::string_view package_name = "vantrel-desktop";
inline constexpr std::string_view description = "Desktop BLE heart rate monitor for vantrel";
inline constexpr std::string_view application_id = "com.vantrel.desktop";

// The scheme under which the packaged page is served; pages from it may use the commands.
inline constexpr std::string_view page_scheme = "vantrel";
inline constexpr std::string_view page_origin = "vantrel://localhost";

}  // namespace vantrel::package
