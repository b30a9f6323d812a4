#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/result.hpp"
#include "shell/image.hpp"

namespace vantrel::shell {

struct MenuItemSpec {
  std::string id;
  std::string text;
  bool enabled = true;
};

struct TraySpec {
  std::string id;
  std::vector<MenuItemSpec> menu;
  std::string title;
  std::string tooltip;
  std::optional<RgbaImage> icon;
  bool menu_on_left_click = true;
};

// The notification-area icon. Safe to call from any thread; each call returns once the change
// is made.
class TrayIcon {
public:
  virtual ~TrayIcon() = default;
  virtual Result<Done> set_title(const std::string& title) = 0;
  virtual Result<Done> set_tooltip(const std::string& tooltip) = 0;
  virtual Result<Done> set_icon(const RgbaImage& icon) = 0;
  virtual Result<Done> set_visible(bool visible) = 0;
  // Whether the icon is offered to the desktop now: false once hidden, and false for an icon
  // that cannot be shown anywhere.
  virtual bool is_visible() const = 0;
  // Whether a panel of the desktop shows tray icons now. Without one the icon takes every change
  // and shows nowhere.
  virtual bool has_host() const = 0;
  // Whether the desktop has answered has_host() yet; until it has, has_host() is false.
  virtual bool host_known() const = 0;
  // Hears the first answer and each change of has_host() from then on, on any thread; replaces
  // an earlier listener.
  virtual void on_host_change(std::function<void(bool has_host)> listener) = 0;
};

}  // namespace vantrel::shell
