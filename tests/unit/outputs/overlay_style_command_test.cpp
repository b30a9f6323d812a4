/*
 * Passes overlay styles through the command and checks that an accepted one reaches the feed while
 * refused ones do not. The feed server is a recording fake, and its list of published texts is
 * compared once after all calls.
 */
#include <gtest/gtest.h>

#include <optional>

#include "fakes/recording_feed_server.hpp"
#include "fakes/recording_osc_sender.hpp"
#include "outputs/feed_messages.hpp"
#include "outputs/overlay_style_command.hpp"

namespace vantrel::outputs {
namespace {

TEST(OverlayStyleCommand, TakesTheCardsLookAndRefusesWhatIsNotOne) {
  testing::RecordingOscReceiver osc;
  testing::RecordingFeedServer feed;
  OutputSettings settings;
  // The style is published over the feed, so that output is turned on.
  settings.feed.enabled = true;
  Outputs outputs{settings, osc.opener(), feed.opener()};
  const auto command = overlay_style_command(outputs);
  EXPECT_EQ(command.name, "set_overlay_style");
  const auto call = [&](const Json& args) {
    std::optional<Result<Json>> answer;
    command.handler(args, [&](Result<Json> result) { answer = std::move(result); });
    // Throws if the handler has not answered by the time it returns.
    return answer.value();
  };

  const auto look = Json::parse(R"({"template": "standard", "textColor": "#ffffff"})");
  EXPECT_TRUE(call(look).ok());
  // Two values that are not objects, then an object that is too long: its 5000 letters alone
  // exceed the 4096 bytes.
  for (const auto& bad : {Json::array({1, 2}), Json("mini"),
                          Json{{"textColor", std::string(5000, 'f')}}}) {
    const auto refused = call(bad);
    ASSERT_FALSE(refused.ok()) << bad.dump().substr(0, 40);
    EXPECT_EQ(refused.error().message, "悬浮窗样式无效: 须为不超过 4096 字节的对象");
  }
  EXPECT_EQ(feed.published(), std::vector<std::string>{compact(style_message(look))});
}

}  // namespace
}  // namespace vantrel::outputs
