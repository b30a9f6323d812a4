/*
 * Turns an output's state into JSON, with a null error when there is none, and copies the shared
 * state in and out under its mutex.
 */
#include "outputs/output_state.hpp"

namespace vantrel::outputs {

Json to_json(const OutputState& state) {
  return Json{{"running", state.running},
              {"error", state.error ? Json(*state.error) : Json(nullptr)}};
}

void SharedOutputState::set(OutputState state) {
  std::lock_guard lock{mutex_};
  state_ = std::move(state);
}

OutputState SharedOutputState::get() const {
  std::lock_guard lock{mutex_};
  return state_;
}

}  // namespace vantrel::outputs
