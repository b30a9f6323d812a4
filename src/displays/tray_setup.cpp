#include "displays/tray_setup.hpp"

#include <string>
#include <utility>

#include "displays/tray_labels.hpp"

namespace vantrel::displays {

Result<Done> create_heart_rate_tray(shell::Shell& shell,
                                    const std::optional<shell::RgbaImage>& default_icon) {
  const shell::TraySpec spec{
      .id = std::string{tray::tray_id},
      .menu = {{std::string{tray::show_main_item}, std::string{tray::show_main_text}, true},
               {std::string{tray::hide_heart_rate_item},
                std::string{tray::hide_heart_rate_text}, true}},
      .title = std::string{tray::neutral_title},
      .tooltip = std::string{tray::neutral_tooltip},
      .icon = default_icon,
      // Left and right click both open the menu; the icon has no click action of its own.
      .menu_on_left_click = true,
  };
  auto created = shell.create_tray(spec);
  if (!created) return std::move(created).error();
  return Done{};
}

}  // namespace vantrel::displays
