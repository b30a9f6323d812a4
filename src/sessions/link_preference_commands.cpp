/*
 * Reads, changes and clears the link preferences on behalf of a page. A change starts from a copy
 * of the kept record, is checked as a whole and then goes through one shared function that stores
 * it and replies, so a refused request leaves the store untouched.
 */
#include "sessions/link_preference_commands.hpp"

#include <string>
#include <string_view>

#include "core/arguments.hpp"
#include "core/command_names.hpp"

namespace vantrel::sessions {
namespace {

constexpr std::string_view save_failed = "保存连接偏好失败: ";
constexpr std::string_view nothing_remembered = "尚未记住设备，无法自动连接";

// The preferences the arguments ask for, starting from those kept now.
Result<LinkPreferences> wanted_preferences(const Json& args, LinkPreferences wanted) {
  auto auto_connect = bool_argument(args, command_name::set_link_preferences, "autoConnect");
  if (!auto_connect) return std::move(auto_connect).error();
  wanted.auto_connect = *auto_connect;
  // A missing key keeps the sensor already kept, null clears it and an object replaces it; a
  // malformed object ends the request.
  if (const auto sensor = args.find("rememberedSensor"); sensor != args.end()) {
    wanted.remembered_sensor.reset();
    if (!sensor->is_null()) {
      auto remembered = sensor_from_page(*sensor);
      if (!remembered) return std::move(remembered).error();
      wanted.remembered_sensor = *remembered;
    }
  }
  // Checked on the merged result: autoConnect true alone passes if a sensor is already kept, but
  // together with a null sensor it is refused.
  if (wanted.auto_connect && !wanted.remembered_sensor) return Error{std::string{nothing_remembered}};
  return wanted;
}

void answer_change(LinkPreferencesStore& store, const LinkPreferences& wanted, const Reply& reply) {
  auto kept = store.change(wanted);
  if (!kept) return reply(Error{std::string{save_failed} + kept.error().message});
  reply(link_preferences_json(*kept));
}

}  // namespace

std::vector<Command> link_preference_commands(LinkPreferencesStore& store) {
  return {
      {command_name::get_link_preferences,
       [&store](const Json&, Reply reply) { reply(link_preferences_json(store.current())); }},
      {command_name::set_link_preferences,
       [&store](const Json& args, Reply reply) {
         auto wanted = wanted_preferences(args, store.current());
         if (!wanted) return reply(std::move(wanted).error());
         answer_change(store, *wanted, reply);
       }},
      {command_name::forget_sensor,
       [&store](const Json&, Reply reply) { answer_change(store, LinkPreferences{}, reply); }},
  };
}

}  // namespace vantrel::sessions
