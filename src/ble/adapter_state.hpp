#pragma once

#include <string_view>

#include "ble/central.hpp"

namespace vantrel::ble {

// What the pages are told of the adapter in use: its radio on, off, held off by the system's
// switch, or no adapter at all. Spelled "on", "off", "blocked" and "none" in "ble://adapter-state"
// and in the native state.
enum class AdapterState { on, off, blocked, none };

std::string_view adapter_state_text(AdapterState state);

AdapterState state_of(AdapterPower power);

}  // namespace vantrel::ble
