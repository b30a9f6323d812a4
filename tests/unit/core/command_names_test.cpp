/*
 * Checks the search for a repeated command name over lists with no repeat, neighbouring repeats
 * and repeats set apart, such as read_battery at positions 1 and 3.
 */
#include "core/command_names.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>
#include <vector>

namespace vantrel {
namespace {

TEST(CommandNames, ARepeatedNameIsFoundWhereverItRepeats) {
  struct Case {
    std::vector<std::string_view> names;
    std::optional<std::string_view> repeated;
  };
  const Case cases[] = {
      {{}, std::nullopt},
      {{"start_scan"}, std::nullopt},
      {{"start_scan", "stop_scan", "get_devices"}, std::nullopt},
      {{"stop_scan", "stop_scan"}, "stop_scan"},
      {{"start_scan", "get_devices", "read_battery", "start_scan"}, "start_scan"},
      {{"get_devices", "read_battery", "start_scan", "read_battery"}, "read_battery"},
      // Names that differ only in case or a trailing space are different names.
      {{"stop_scan", "STOP_SCAN", "stop_scan "}, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(first_repeated_name(c.names), c.repeated)
        << (c.names.empty() ? "(none)" : c.names.front());
  }
}

}  // namespace
}  // namespace vantrel
