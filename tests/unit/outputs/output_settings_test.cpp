/*
 * Checks the JSON form of the output settings in both directions: the defaults as written, a full
 * round trip, and the refusal of bad records. The refusals run from a table, where a case spoils
 * one field of a valid record and expects the message that names it. The messages are compared as
 * whole texts, so a change of wording in the parser has to be made here too.
 */
#include <gtest/gtest.h>

#include "outputs/output_settings.hpp"

namespace vantrel::outputs {
namespace {

// Absolute on every system: a drive letter is part of an absolute path on some.
const std::filesystem::path root = std::filesystem::temp_directory_path();
// Needs `root` above it: within one source file such constants are initialized from top to bottom.
const std::filesystem::path default_file = root / "com.vantrel.desktop" / "heart-rate.txt";

Json valid_settings() { return to_json(default_output_settings(default_file)); }

TEST(OutputSettings, StartWithEveryOutputOff) {
  const auto settings = default_output_settings(default_file);
  EXPECT_FALSE(settings.osc.enabled);
  EXPECT_FALSE(settings.feed.enabled);
  EXPECT_FALSE(settings.text_file.enabled);
  auto expected = Json::parse(R"({
    "osc": {"enabled": false, "host": "127.0.0.1", "port": 9000, "prefix": "/avatar/parameters/"},
    "feed": {"enabled": false, "port": 47823, "allowedOrigins": []},
    "textFile": {"enabled": false, "path": ""}})");
  // Filled in afterwards because the temporary folder depends on the machine, and a path with
  // backslashes would need escaping inside the literal.
  expected["textFile"]["path"] = default_file.string();
  EXPECT_EQ(to_json(settings), expected);
}

TEST(OutputSettings, ReadBackWhatTheyWrite) {
  // The values set below differ from the defaults, so a field lost in writing or in reading cannot
  // be hidden by its default.
  OutputSettings settings;
  settings.osc = {true, "vr-pc.local", 9001, "/avatar/parameters/hr/"};
  settings.feed = {true, 8080, {"http://localhost:3000", "https://dash.example.org"}};
  settings.text_file = {true, root / "obs" / "bpm.txt"};
  const auto read = output_settings_from_json(to_json(settings));
  ASSERT_TRUE(read.ok()) << read.error().message;
  EXPECT_EQ(*read, settings);
}

// One case of the table. `error` holds the text after the common opening "输出设置无效: ", which the
// test adds itself.
struct BadField {
  const char* pointer;  // where in the record the bad value goes
  // `missing` here means that the field is removed instead of replaced.
  Json value;
  const char* error;
};

class OutputSettingsRefuse : public ::testing::TestWithParam<BadField> {};

TEST_P(OutputSettingsRefuse, ABadValueNamingItsField) {
  // A fresh valid record per case, so the refusal can come only from the field that is spoiled
  // next.
  auto settings = valid_settings();
  const Json::json_pointer at{GetParam().pointer};
  if (GetParam().value.is_discarded()) {
    // Erasing goes through the parent: for "/osc/enabled" that is the object at "/osc", from which
    // the key "enabled" is taken.
    settings.at(at.parent_pointer()).erase(at.back());
  } else {
    settings[at] = GetParam().value;
  }
  const auto read = output_settings_from_json(settings);
  ASSERT_FALSE(read.ok()) << settings;
  EXPECT_EQ(read.error().message, std::string{"输出设置无效: "} + GetParam().error);
}

// Discarded rather than null, since null would be a value standing in the record and not an absent
// field.
const Json missing = Json::value_t::discarded;

// A wrong type and a bad content of the right type have their own messages for text fields: host
// 127 is no string, host "" is no host name. Ports share one message, tried just outside the range
// with 0 and 65536, and with a fraction and a string. An origin is named by its index, so a good
// first entry makes the second one [1]. The path with a NUL gives its length, 8, because a plain
// literal would end at the NUL and leave "/tmp/a".
INSTANTIATE_TEST_SUITE_P(
    Cases, OutputSettingsRefuse,
    ::testing::Values(
        BadField{"/osc", missing, "osc 缺失"},
        BadField{"/feed", Json::array(), "feed 须为对象"},
        BadField{"/textFile", "on", "textFile 须为对象"},
        BadField{"/osc/enabled", missing, "osc.enabled 缺失"},
        BadField{"/osc/enabled", 1, "osc.enabled 须为 true 或 false"},
        BadField{"/osc/host", "", "osc.host 须为主机名或 IP 地址"},
        BadField{"/osc/host", "localhost; rm -rf ~", "osc.host 须为主机名或 IP 地址"},
        BadField{"/osc/host", 127, "osc.host 须为字符串"},
        BadField{"/osc/port", 0, "osc.port 须为 1 到 65535 之间的整数"},
        BadField{"/osc/port", 65536, "osc.port 须为 1 到 65535 之间的整数"},
        BadField{"/osc/port", 9000.5, "osc.port 须为 1 到 65535 之间的整数"},
        BadField{"/osc/port", "9000", "osc.port 须为 1 到 65535 之间的整数"},
        BadField{"/osc/prefix", "avatar/parameters/", "osc.prefix 须以 / 开头并以 / 结尾，且不含空白和 #*,?[]{}"},
        BadField{"/osc/prefix", "/avatar/parameters", "osc.prefix 须以 / 开头并以 / 结尾，且不含空白和 #*,?[]{}"},
        BadField{"/osc/prefix", "/avatar/*/", "osc.prefix 须以 / 开头并以 / 结尾，且不含空白和 #*,?[]{}"},
        BadField{"/osc/prefix", "/my params/", "osc.prefix 须以 / 开头并以 / 结尾，且不含空白和 #*,?[]{}"},
        BadField{"/feed/port", 80, "feed.port 须为 1024 到 65535 之间的整数"},
        BadField{"/feed/allowedOrigins", "http://localhost", "feed.allowedOrigins 须为至多 16 个来源的数组"},
        BadField{"/feed/allowedOrigins", Json::array({"http://a.test", "file:///etc"}),
                 "feed.allowedOrigins[1] 须为 http://主机[:端口] 或 https://主机[:端口] 形式的来源"},
        BadField{"/feed/allowedOrigins", Json::array({"https://a.test/path"}),
                 "feed.allowedOrigins[0] 须为 http://主机[:端口] 或 https://主机[:端口] 形式的来源"},
        BadField{"/feed/allowedOrigins", Json::array({"https://"}),
                 "feed.allowedOrigins[0] 须为 http://主机[:端口] 或 https://主机[:端口] 形式的来源"},
        BadField{"/feed/allowedOrigins", Json::array({7}),
                 "feed.allowedOrigins[0] 须为 http://主机[:端口] 或 https://主机[:端口] 形式的来源"},
        BadField{"/textFile/path", "heart-rate.txt", "textFile.path 须为文件的绝对路径"},
        BadField{"/textFile/path", "/tmp/../etc/passwd", "textFile.path 须为文件的绝对路径"},
        BadField{"/textFile/path", "/tmp/obs/", "textFile.path 须为文件的绝对路径"},
        BadField{"/textFile/path", std::string{"/tmp/a\0b", 8}, "textFile.path 须为文件的绝对路径"},
        BadField{"/textFile/path", false, "textFile.path 须为字符串"}));

TEST(OutputSettings, RefuseSomethingOtherThanAnObject) {
  // The record itself has no field name, so the reason follows the common opening directly.
  EXPECT_EQ(output_settings_from_json(Json::array()).error().message, "输出设置无效: 须为对象");
}

// Without a data folder there is no default file: fine while the output is off, refused once on.
TEST(OutputSettings, TakeAnEmptyTextFilePathOnlyWhileThatOutputIsOff) {
  auto settings = to_json(default_output_settings({}));
  EXPECT_TRUE(output_settings_from_json(settings).ok());
  settings["textFile"]["enabled"] = true;
  EXPECT_EQ(output_settings_from_json(settings).error().message,
            "输出设置无效: textFile.path 须为文件的绝对路径");
}

}  // namespace
}  // namespace vantrel::outputs
