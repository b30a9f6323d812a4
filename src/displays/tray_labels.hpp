#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace vantrel::displays::tray {

inline constexpr std::string_view tray_id = "heart-rate-status";
inline constexpr std::string_view show_main_item = "tray-show-main";
inline constexpr std::string_view hide_heart_rate_item = "tray-hide-heart-rate";
inline constexpr std::string_view show_main_text = "显示主界面";
inline constexpr std::string_view hide_heart_rate_text = "关闭菜单栏显示";

// The neutral state: no link, no value.
inline constexpr std::string_view neutral_title = "♥ --";
inline constexpr std::string_view neutral_tooltip = "未连接心率设备";
// The neutral state while the adapter's radio is off.
inline constexpr std::string_view bluetooth_off_tooltip = "蓝牙已关闭";

inline constexpr std::string_view visibility_event = "tray://visibility";
inline constexpr std::string_view host_event = "tray://host";
inline constexpr std::string_view tray_not_found = "未找到菜单栏心率显示";
inline constexpr std::string_view visibility_failed_prefix = "设置菜单栏显示失败: ";

inline std::string live_title(std::uint16_t bpm) { return "♥ " + std::to_string(bpm); }
inline std::string live_tooltip(std::uint16_t bpm) {
  return "心率 " + std::to_string(bpm) + " bpm";
}
// The value kept after the sensor has fallen silent, with how long ago it came.
inline std::string aged_tooltip(std::uint16_t bpm, std::chrono::seconds age) {
  return live_tooltip(bpm) + "（" + std::to_string(age.count()) + " 秒前）";
}

}  // namespace vantrel::displays::tray
