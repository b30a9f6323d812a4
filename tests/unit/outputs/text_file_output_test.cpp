/*
 * Drives a TextFileOutput with link events and compares the file it leaves on disk. Link calls
 * change what is to be shown and post the writing to the executor, which runs only when a test
 * calls settle(). This lets a test look at the disk before and after the work and count the jobs.
 */
#include <gtest/gtest.h>

#include <asio/io_context.hpp>
#include <fstream>
#include <iterator>

#include "outputs/text_file_output.hpp"
#include "unit/outputs/link_events.hpp"
#include "unit/temporary_folder.hpp"

namespace vantrel::outputs {
namespace {

namespace fs = std::filesystem;


// The output on an executor the test runs by hand: what the link's calls leave to do happens
// only when the test lets it, so the test sees what waits and what is written.
struct TextFileOutputOnItsOwnExecutor : ::testing::Test {
  testing::TemporaryFolder folder;
  // Built from `folder`, so it has to stay below it. The tests create no "obs" folder for a normal
  // write: the output has to do that.
  fs::path path = folder.path() / "obs" / "heart-rate.txt";
  asio::io_context executor;
  TextFileOutput output{executor.get_executor()};

  // Runs what the output posted; answers how many jobs that was.
  std::size_t settle() {
    const auto jobs = executor.run();
    // An io_context that ran out of work stays stopped, and later jobs would not run without this.
    executor.restart();
    return jobs;
  }

  // An absent file is told apart from an empty one, which would give an empty string.
  std::optional<std::string> file() const {
    if (!fs::exists(path)) return std::nullopt;
    std::ifstream in{path, std::ios::binary};
    return std::string{std::istreambuf_iterator<char>{in}, std::istreambuf_iterator<char>{}};
  }

  void measure(std::uint16_t bpm, std::vector<std::uint16_t> rr_1024 = {}) {
    link_events::measure(output, bpm, std::move(rr_1024));
  }
  void status(const char* state) { link_events::tell_status(output, state); }
};

TEST_F(TextFileOutputOnItsOwnExecutor, WritesNothingWhileOff) {
  measure(72);
  status(connection_state::disconnected);
  settle();
  EXPECT_EQ(file(), std::nullopt);
  EXPECT_EQ(output.state(), OutputState{});
}

TEST_F(TextFileOutputOnItsOwnExecutor, FollowsTheLinkFromDashesToValueAndBack) {
  output.apply({true, path});
  settle();
  EXPECT_EQ(file(), "--") << "on before any link: nothing live yet";
  EXPECT_EQ(output.state(), (OutputState{true, std::nullopt}));

  // The steps share one output and build on each other, so their order matters: 1000 is carried
  // over from the second to the third. Intervals are in 1/1024 s, so 832 is 812.5 ms and becomes
  // 813. The end of the link forgets the interval along with the rate, which is why 64 stands
  // alone.
  const struct {
    const char* what;
    std::function<void()> event;
    const char* text;
  } steps[] = {
      {"a sample", [&] { measure(72); }, "72"},
      {"one with RR intervals: the last one", [&] { measure(75, {900, 1024}); }, "75\n1000"},
      {"one without keeps the last RR", [&] { measure(76); }, "76\n1000"},
      {"RR rounded to whole ms", [&] { measure(77, {832}); }, "77\n813"},
      {"a link that is going on", [&] { status(connection_state::subscribed); }, "77\n813"},
      {"the link ends", [&] { status(connection_state::disconnected); }, "--"},
      {"a new link starts without RR", [&] { measure(64); }, "64"},
  };
  for (const auto& step : steps) {
    step.event();
    // Settled after each step; otherwise several events would end in one write and the texts in
    // between would not be seen.
    settle();
    EXPECT_EQ(file(), step.text) << step.what;
  }
}

TEST_F(TextFileOutputOnItsOwnExecutor, LeavesTheWritingToItsExecutorAndWritesOnlyTheLatest) {
  output.apply({true, path});
  // Applying and 100 samples, 60 to 159, leave a single job waiting. The job writes what is newest
  // when it runs, so the earlier values never reach the disk.
  for (std::uint16_t bpm = 60; bpm < 160; ++bpm) measure(bpm);
  EXPECT_EQ(file(), std::nullopt) << "the link's call wrote to the disk itself";
  EXPECT_EQ(settle(), 1u) << "a burst of samples queued more than one write";
  EXPECT_EQ(file(), "159");
  EXPECT_FALSE(fs::exists(path.string() + ".new"));
}

TEST_F(TextFileOutputOnItsOwnExecutor, ReportsAFileItCannotWriteAndRecoversOnAnotherPath) {
  fs::create_directories(path);  // a folder where the file should be
  output.apply({true, path});
  settle();
  const auto failed = output.state();
  EXPECT_FALSE(failed.running);
  ASSERT_TRUE(failed.error.has_value());
  // Looks just for the path and leaves the wording of the reason open.
  EXPECT_NE(failed.error->find(path.string()), std::string::npos) << *failed.error;

  // file() reads this member, so changing it moves both the output's target and the test's view of
  // it.
  path = folder.path() / "elsewhere.txt";
  output.apply({true, path});
  measure(80);
  settle();
  EXPECT_EQ(file(), "80");
  EXPECT_EQ(output.state(), (OutputState{true, std::nullopt}));
}

TEST_F(TextFileOutputOnItsOwnExecutor, TurnedOffLeavesTheFileAsItWasAndReportsNothing) {
  output.apply({true, path});
  measure(90);
  settle();
  // Turning off does not write dashes, unlike the end of a link: the last value, 90, stays and the
  // sample after it is ignored.
  output.apply({false, path});
  measure(91);
  settle();
  EXPECT_EQ(file(), "90");
  EXPECT_EQ(output.state(), OutputState{});
}

}  // namespace
}  // namespace vantrel::outputs
