#include "displays/tray_visibility_command.hpp"

#include "app/arguments.hpp"
#include "app/command_names.hpp"

namespace vantrel::displays {

app::Command set_heart_rate_tray_visible_command(TrayIndicator& tray) {
  constexpr auto name = app::command_name::set_heart_rate_tray_visible;
  return {name, [&tray](const Json& args, shell::Reply reply) {
            auto visible = app::bool_argument(args, name, "visible");
            if (!visible) return reply(std::move(visible).error());
            auto shown = tray.set_tray_heart_rate_visible(*visible);
            if (!shown) return reply(std::move(shown).error());
            reply(Json(*shown));
          }};
}

}  // namespace vantrel::displays
