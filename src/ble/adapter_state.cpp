/*
 * Turns a reported power into a state and a state into its text; a power never becomes none, which
 * means no adapter.
 */
#include "ble/adapter_state.hpp"

namespace vantrel::ble {

std::string_view adapter_state_text(AdapterState state) {
  switch (state) {
    case AdapterState::on: return "on";
    case AdapterState::off: return "off";
    case AdapterState::blocked: return "blocked";
    case AdapterState::none: return "none";
  }
  // Reached only by a value outside the enumerators.
  return "none";
}

AdapterState state_of(AdapterPower power) {
  switch (power) {
    case AdapterPower::on: return AdapterState::on;
    case AdapterPower::blocked: return AdapterState::blocked;
    case AdapterPower::off: return AdapterState::off;
  }
  return AdapterState::off;
}

}  // namespace vantrel::ble
