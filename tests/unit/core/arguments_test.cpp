/*
 * Checks how a typed value is read from a command's JSON arguments, and the exact refusal text
 * when the key is missing, the type is wrong or the arguments are not an object.
 */
#include <gtest/gtest.h>

#include "core/arguments.hpp"

namespace vantrel::app {
namespace {

TEST(ArgumentDecoding, ReadsTheCamelCaseKeyAndIgnoresOthers) {
  const auto id = string_argument(Json{{"deviceId", "AA:BB"}, {"extra", 1}}, "connect_device",
                                  "deviceId");
  ASSERT_TRUE(id);
  EXPECT_EQ(*id, "AA:BB");
  const auto visible = bool_argument(Json{{"visible", false}}, "set_floating_window_visible",
                                     "visible");
  // Tests that decoding worked, not the flag itself. The decoded value is false, so mixing up the
  // two would read a valid answer as a refusal.
  ASSERT_TRUE(visible);
  EXPECT_FALSE(*visible);
}

TEST(ArgumentDecoding, RefusalsNameTheCommandAndTheKey) {
  struct Case {
    Json args;
    std::string expected;
  };
  // A key spelled device_id counts as missing, while a deviceId holding null counts as present
  // with the wrong type, so the two give different texts.
  const Case cases[] = {
      {Json{{"device_id", "AA"}},
       "invalid args `deviceId` for command `connect_device`: missing required key deviceId"},
      {Json{{"deviceId", 7}},
       "invalid args `deviceId` for command `connect_device`: invalid type: number, expected a "
       "string"},
      {Json{{"deviceId", nullptr}},
       "invalid args `deviceId` for command `connect_device`: invalid type: null, expected a "
       "string"},
      {Json::array({"AA"}),
       "invalid args `deviceId` for command `connect_device`: expected an object of arguments, "
       "got array"},
  };
  for (const auto& c : cases) {
    const auto id = string_argument(c.args, "connect_device", "deviceId");
    ASSERT_FALSE(id) << c.args.dump();
    EXPECT_EQ(id.error().message, c.expected);
  }
  // The text \"true\" is not converted to a boolean.
  const auto visible = bool_argument(Json{{"visible", "true"}}, "set_heart_rate_tray_visible",
                                     "visible");
  ASSERT_FALSE(visible);
  EXPECT_EQ(visible.error().message,
            "invalid args `visible` for command `set_heart_rate_tray_visible`: invalid type: "
            "string, expected a boolean");
}

}  // namespace
}  // namespace vantrel::app
