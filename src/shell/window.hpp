#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.hpp"
#include "shell/geometry.hpp"

namespace vantrel::shell {

enum class PageLoadEvent { started, finished };

// Everything the application decides about a window before it is built.
struct WindowSpec {
  std::string label;
  std::string url;  // a page of the packaged assets, e.g. "index.html?view=floating"
  std::string title;
  LogicalSize inner_size;
  std::optional<LogicalSize> min_inner_size;
  std::optional<LogicalPosition> position;  // none: the window manager places it
  bool resizable = true;
  bool decorations = true;
  bool shadow = true;
  bool transparent = false;
  bool always_on_top = false;
  bool skip_taskbar = false;
  bool visible = true;
  bool focused = true;
  bool file_drop = true;
  std::string initialization_script;  // runs before the page's own scripts on every load
  // Both run on the UI thread; the navigation handler answers whether to allow.
  std::function<bool(const std::string& url)> on_navigation;
  std::function<void(PageLoadEvent, const std::string& url)> on_page_load;
};

// One live window. Valid until the window is destroyed; used on the UI thread only.
class Window {
public:
  virtual ~Window() = default;

  virtual const std::string& label() const = 0;

  virtual Result<std::string> url() const = 0;
  virtual Result<std::string> title() const = 0;
  virtual Result<bool> is_visible() const = 0;
  virtual Result<bool> is_resizable() const = 0;
  virtual Result<PhysicalPosition> outer_position() const = 0;
  virtual Result<PhysicalSize> outer_size() const = 0;
  virtual Result<PhysicalSize> inner_size() const = 0;
  virtual Result<double> scale_factor() const = 0;
  // The work area (monitor less panels) of the monitor the window is on; none when off-screen.
  virtual Result<std::optional<PhysicalRect>> current_work_area() const = 0;

  virtual Result<Done> set_position(LogicalPosition position) = 0;
  virtual Result<Done> show() = 0;
  virtual Result<Done> hide() = 0;
  virtual Result<Done> unminimize() = 0;
  virtual Result<Done> set_always_on_top(bool on_top) = 0;
  virtual Result<Done> set_focus() = 0;
  virtual Result<Done> start_dragging() = 0;
  virtual Result<Done> evaluate_script(std::string_view script) = 0;
  // Loads the window's page again from the packaged assets, as when the window was built.
  virtual Result<Done> reload() = 0;
};

}  // namespace vantrel::shell
