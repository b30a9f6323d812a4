/*
 * Runs a whole Outputs object, whose outputs work on threads of their own, and looks at it through
 * the state command. Because settings take effect some time after they are given, the test asks
 * repeatedly until the wanted answer comes or five seconds have passed.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "fakes/recording_osc_sender.hpp"
#include "outputs/output_state_command.hpp"
#include "outputs/outputs.hpp"
#include "unit/temporary_folder.hpp"

namespace vantrel::outputs {
namespace {

using namespace std::chrono_literals;

// A missing answer or an error becomes a null Json. It equals none of the objects waited for, so
// the caller goes on asking.
Json answer_of(const Command& command) {
  std::optional<Result<Json>> answer;
  command.handler(Json::object(), [&](Result<Json> result) { answer = std::move(result); });
  return answer && answer->ok() ? **answer : Json{};
}

// Asks until the answer is `wanted`, for at most five seconds: each output works on its own
// thread.
Json answer_once_it_is(const Command& command, const Json& wanted) {
  const auto limit = std::chrono::steady_clock::now() + 5s;
  while (answer_of(command) != wanted && std::chrono::steady_clock::now() < limit) {
    std::this_thread::sleep_for(5ms);
  }
  // Asks once more, also after the limit, so that a failing test shows the state the outputs were
  // really in.
  return answer_of(command);
}

TEST(OutputState, IsAnsweredPerOutputAsEachOneRunsOrFails) {
  testing::TemporaryFolder folder;
  // Declared before `outputs`, like the folder, so both are still there while its threads finish.
  testing::RecordingOscReceiver receiver;
  receiver.fail_opens("Name or service not known");
  // Three different states at once: OSC fails to open, the feed keeps its default of off, and the
  // text file runs.
  OutputSettings settings;
  settings.osc = {true, "vr-pc.invalid", 9000, "/avatar/parameters/"};
  settings.text_file = {true, folder.path() / "heart-rate.txt"};
  Outputs outputs{settings, receiver.opener()};
  const auto command = output_state_command(outputs);
  EXPECT_EQ(command.name, "get_output_state");

  const auto running = Json::parse(R"({
    "osc": {"running": false,
            "error": "OSC 目标不可用: vr-pc.invalid:9000: Name or service not known"},
    "feed": {"running": false, "error": null},
    "textFile": {"running": true, "error": null}})");
  EXPECT_EQ(answer_once_it_is(command, running), running);

  // Turning an output off has to clear its error as well, not just stop it.
  outputs.apply(OutputSettings{});
  const auto off = Json::parse(R"({"osc": {"running": false, "error": null},
                                   "feed": {"running": false, "error": null},
                                   "textFile": {"running": false, "error": null}})");
  EXPECT_EQ(answer_once_it_is(command, off), off);
}

}  // namespace
}  // namespace vantrel::outputs
