/*
 * Builds the command that reads or changes the start-at-login setting. A call passes through three
 * steps: the arguments become an optional change, the located entry is written or removed if there
 * is one, and the entry is read again for the answer. A failure at any step ends the call with an
 * error as its reply.
 */
#include "launch/start_at_login_command.hpp"

#include "core/arguments.hpp"
#include "core/command_names.hpp"

namespace vantrel::launch {
namespace {

constexpr std::string_view failed = "开机自启设置失败: ";

Json as_json(const StartAtLogin& setting) {
  Json answer = Json::object();
  answer["enabled"] = setting.enabled;
  answer["hidden"] = setting.hidden;
  return answer;
}

// The wanted change, if the arguments ask for one.
Result<std::optional<StartAtLogin>> wanted_change(const Json& args) {
  constexpr auto name = command_name::start_at_login;
  // Arguments that are not an object at all are refused below, as every command refuses them.
  if (args.is_object() && !args.contains("enabled")) return std::optional<StartAtLogin>{};
  // A call with "hidden" but no "enabled" has already returned as a plain read. From here a bad
  // "hidden" is refused even when "enabled" is false, before the entry is touched.
  auto enabled = bool_argument(args, name, "enabled");
  if (!enabled) return std::move(enabled).error();
  StartAtLogin wanted{.enabled = *enabled};
  if (args.contains("hidden")) {
    auto hidden = bool_argument(args, name, "hidden");
    if (!hidden) return std::move(hidden).error();
    wanted.hidden = *hidden;
  }
  return std::optional{wanted};
}

// Answers from the entry itself and not from the wanted change, so the caller sees what a login
// will find. When the change fails, nothing is read.
Result<StartAtLogin> change_then_read(const AutostartLocator& locate, const std::optional<StartAtLogin>& change) {
  auto file = locate();
  if (!file) return std::move(file).error();
  if (change) {
    auto changed = change->enabled ? file->write(change->hidden) : file->remove();
    if (!changed) return std::move(changed).error();
  }
  return file->read();
}

}  // namespace

// Has the shape of an AutostartLocator, so on such a system even a plain read is answered with
// this error.
Result<AutostartFile> no_autostart_entry() {
  return Error{"this system keeps no start-at-login entry"};
}

Command start_at_login_command(AutostartLocator locate) {
  return {command_name::start_at_login, [locate = std::move(locate)](const Json& args, Reply reply) {
            auto change = wanted_change(args);
            // Argument errors go back as they are; only failures of the entry get the prefix.
            if (!change) return reply(std::move(change).error());
            auto setting = change_then_read(locate, *change);
            if (!setting) return reply(Error{std::string{failed} + setting.error().message});
            reply(as_json(*setting));
          }};
}

}  // namespace vantrel::launch
