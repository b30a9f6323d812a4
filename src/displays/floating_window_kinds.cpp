/*
 * Describes the two small windows as data: label, log tag, window spec and the window each is
 * placed beside. Both specs come from small_window, which fixes the shared frameless, transparent,
 * always-on-top look. The card is placed beside the main window and the settings panel beside the
 * card.
 */
#include "displays/floating_window_kinds.hpp"

#include "package/identity.hpp"
#include "package/window_labels.hpp"

namespace vantrel::displays {
namespace {

// Marks the page as the floating card before its own scripts run, and makes its early failures
// visible in the page console.
constexpr const char* floating_initialization_script = R"JS(
window.__HEART_RATE_FLOATING_WINDOW__ = true;
window.addEventListener('error', (event) => {
  console.error('[floating-window:init:error]', event.message, event.filename, event.lineno, event.colno);
});
window.addEventListener('unhandledrejection', (event) => {
  console.error('[floating-window:init:rejection]', event.reason);
});
)JS";

// The label also goes into the page address as the view parameter, so both windows load the same
// index.html and changing a label changes the address too.
shell::WindowSpec small_window(std::string_view label, std::string title,
                               shell::LogicalSize size, shell::LogicalSize min_size) {
  return shell::WindowSpec{
      .label = std::string{label},
      .url = "index.html?view=" + std::string{label},
      .title = std::move(title),
      .inner_size = size,
      .min_inner_size = min_size,
      .resizable = false,
      .decorations = false,
      .shadow = false,
      .transparent = true,
      .always_on_top = true,
      .skip_taskbar = true,
  };
}

}  // namespace

FloatingWindowKind floating_window_kind() {
  auto spec = small_window(package::window_label::floating, "心率", {190, 104}, {150, 86});
  // The script is set for the card alone; the settings panel keeps the spec's default.
  spec.initialization_script = floating_initialization_script;
  return {std::string{package::window_label::floating}, "[floating-window]", std::move(spec),
          std::string{package::window_label::main}};
}

FloatingWindowKind floating_settings_window_kind() {
  return {std::string{package::window_label::floating_settings}, "[floating-settings]",
          small_window(package::window_label::floating_settings, "悬浮窗设置", {460, 600}, {420, 560}),
          std::string{package::window_label::floating}};
}

std::string window_page_url(const shell::WindowSpec& spec) {
  // The slash is added here, so spec.url must not begin with one.
  return std::string{package::page_origin} + "/" + spec.url;
}

}  // namespace vantrel::displays
