/*
 * Builds two commands that hold the store by reference, so it must outlive them.
 */
#include "outputs/output_settings_commands.hpp"

#include "core/command_names.hpp"

namespace vantrel::outputs {

std::vector<Command> output_settings_commands(OutputSettingsStore& store, ApplyOutputSettings apply) {
  return {
      {command_name::get_output_settings,
       [&store](const Json&, Reply reply) { reply(to_json(store.current())); }},
      {command_name::set_output_settings,
       [&store, apply = std::move(apply)](const Json& args, Reply reply) {
         auto changed = store.change(args);
         if (!changed) return reply(std::move(changed).error());
         // Reached only once the store has checked and saved the record, so the outputs are given
         // what was saved.
         apply(*changed);
         reply(to_json(*changed));
       }},
  };
}

}  // namespace vantrel::outputs
