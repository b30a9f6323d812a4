#include "sessions/session_recording.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace vantrel::sessions {
namespace {

using namespace std::chrono_literals;

// A start that hands over to the running instance makes its session record too: the database,
// held by the running one, must not keep it waiting.
TEST(SessionRecordingStart, OpensTheStoreOnItsOwnThreadWithoutHoldingUpTheStart) {
  std::promise<void> started;
  const auto start_done = started.get_future().share();
  std::atomic<bool> opened_after_start = false;
  std::thread::id opened_on;
  SessionPorts ports;
  ports.open_store = [&] {
    // As a file another process holds keeps the opener waiting.
    opened_after_start = start_done.wait_for(5s) == std::future_status::ready;
    opened_on = std::this_thread::get_id();
    return no_session_store();
  };
  {
    SessionRecording recording{ports};
    started.set_value();
  }
  EXPECT_TRUE(opened_after_start);
  EXPECT_NE(opened_on, std::this_thread::get_id());
}

}  // namespace
}  // namespace vantrel::sessions
