/*
 * Replies at once with the outputs' states, whatever the arguments; the handler keeps only a
 * reference, so the outputs must outlive the command.
 */
#include "outputs/output_state_command.hpp"

#include "core/command_names.hpp"

namespace vantrel::outputs {

Command output_state_command(const Outputs& outputs) {
  return {command_name::get_output_state,
          [&outputs](const Json&, Reply reply) { reply(outputs.states()); }};
}

}  // namespace vantrel::outputs
