/*
 * Exposes the tray's visibility switch as a named command that replies once, with the first error
 * met or the resulting visibility as JSON.
 */
#include "displays/tray_visibility_command.hpp"

#include "core/arguments.hpp"
#include "core/command_names.hpp"

namespace vantrel::displays {

Command set_heart_rate_tray_visible_command(TrayIndicator& tray) {
  constexpr auto name = command_name::set_heart_rate_tray_visible;
  return {name, [&tray, name](const Json& args, Reply reply) {
            auto visible = bool_argument(args, name, "visible");
            // A bad argument ends the command here, before the tray is touched.
            if (!visible) return reply(std::move(visible).error());
            auto shown = tray.set_tray_heart_rate_visible(*visible);
            if (!shown) return reply(std::move(shown).error());
            reply(Json(*shown));
          }};
}

}  // namespace vantrel::displays
