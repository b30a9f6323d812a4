#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ble/link_listener.hpp"

namespace vantrel::outputs::link_events {

// What the link tells an output, from one sensor, for the outputs' tests.
inline const std::string sensor = "AA:BB:CC:DD:EE:FF";
inline constexpr std::string_view avatar_prefix = "/avatar/parameters/";

inline void measure(ble::LinkListener& listener, std::uint16_t bpm,
                    std::vector<std::uint16_t> rr_intervals_1024 = {}) {
  listener.measured({bpm, 1000, sensor}, {{std::nullopt, std::move(rr_intervals_1024)}, 1000, sensor});
}

inline void tell_status(ble::LinkListener& listener, const char* state) {
  listener.status_changed({state, sensor, std::nullopt});
}

}  // namespace vantrel::outputs::link_events
