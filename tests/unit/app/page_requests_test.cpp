/*
 * Feeds request texts to PageRequests as if a page had sent them, and checks the reply and what
 * reached the fake shell. A request carries its window's label and whether the page is one of the
 * application's own; both decide what it may do, along with its kind, its size and its nesting.
 * Commands go on to a real dispatcher holding just the debug log command, while window, app, link
 * and event requests end at the shell. Refusals are compared word for word, and the shell's
 * records show that a refused request had no effect.
 */
#include <gtest/gtest.h>

#include <optional>

#include "app/debug_log_command.hpp"
#include "app/page_requests.hpp"
#include "fakes/fake_shell.hpp"

namespace vantrel::app {
namespace {

// The requests of a page in the main window, answered synchronously.
struct PageRequestsFixture : ::testing::Test {
  PageRequestsFixture() { shell.add_window("main").state.title = ""; }

  // The reply writes into a local variable by reference, so it must come before handle() returns;
  // no reply at all leaves the result empty.
  std::optional<Result<Json>> ask(const std::string& text, std::string window = "main",
                                  bool packaged = true) {
    std::optional<Result<Json>> answer;
    requests.handle(shell::PageMessage{std::move(window), packaged, text},
                    [&](Result<Json> result) { answer.emplace(std::move(result)); });
    return answer;
  }

  // Folds the three outcomes into one text, so a case that is wrongly accepted or never answered
  // shows up as a plain mismatch in the tables.
  std::string refusal(const std::string& text, std::string window = "main", bool packaged = true) {
    auto answer = ask(text, std::move(window), packaged);
    if (!answer) return "<no answer>";
    return answer->ok() ? "<accepted>" : answer->error().message;
  }

  testing::FakeShell shell;
  Dispatcher dispatcher{{frontend_debug_log_command()}};
  // Declared last because it is built on the shell and the dispatcher above.
  PageRequests requests{shell, dispatcher};
};

TEST_F(PageRequestsFixture, CommandsRunByNameWithTheirArguments) {
  ::testing::internal::CaptureStderr();
  const auto answer =
      ask(R"({"kind":"invoke","command":"frontend_debug_log","args":{"message":"hi"}})");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "[frontend-debug] hi\n");
  ASSERT_TRUE(answer && answer->ok());
  // The first star opens the optional, the second the result: the command answers with a JSON
  // null, which is not the same as no answer.
  EXPECT_EQ(**answer, Json(nullptr));
}

TEST_F(PageRequestsFixture, EverythingOddIsAnsweredWithAReason) {
  struct Case {
    std::string request;
    std::string refusal;
  };
  // A command that is not a string counts as an empty name, hence the two spaces in its refusal.
  // Absent args are treated as having no keys, so the refusal names the missing key. Broken JSON,
  // a list and an unknown kind share one text.
  const Case cases[] = {
      {R"({"kind":"invoke","command":"frontend_debug_logs","args":{}})",
       "command frontend_debug_logs not found"},
      {R"({"kind":"invoke","command":42})", "command  not found"},
      {R"({"kind":"invoke","command":"frontend_debug_log"})",
       "invalid args `message` for command `frontend_debug_log`: missing required key message"},
      {"{not json", "malformed request: expected a JSON object with a known \"kind\""},
      {R"(["invoke"])", "malformed request: expected a JSON object with a known \"kind\""},
      {R"({"kind":"teleport"})", "malformed request: expected a JSON object with a known \"kind\""},
      {R"({"kind":"emit","payload":1})", "an event needs a name"},
      {R"({"kind":"window","operation":"set_resizable","resizable":false})",
       "window:set_resizable not allowed on window main"},
      {R"({"kind":"window","operation":"hide"})", "window:hide not allowed on window main"},
      {R"({"kind":"window","operation":"close"})", "window:close not allowed on window main"},
      {R"({"kind":"app","operation":"hide"})", "app:hide not allowed on window main"},
      {R"({"kind":"open","url":"file:///etc/passwd"})",
       "not allowed to open url: only http, https, mailto and tel links open"},
  };
  for (const auto& c : cases) EXPECT_EQ(refusal(c.request), c.refusal) << c.request;
  // Checked once after the whole table: none of the refused requests may have opened a link or
  // touched the window.
  EXPECT_TRUE(shell.opened_uris.empty());
  EXPECT_TRUE(shell.window("main")->calls.empty());
}

TEST_F(PageRequestsFixture, PagesFromElsewhereGetNothing) {
  ::testing::internal::CaptureStderr();
  // The command and its arguments are valid, so only the packaged flag, false here, can cause the
  // refusal. The empty error output proves that the command did not run.
  EXPECT_EQ(refusal(R"({"kind":"invoke","command":"frontend_debug_log","args":{"message":"x"}})",
                    "main", false),
            "refused: only the application's own pages may call it");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST_F(PageRequestsFixture, WindowsWithoutPagesOfOursMayNotUseShellOperations) {
  // The window exists, so the refusals depend on its label and not on a failed lookup:
  // start_dragging is allowed for floating but not for popup.
  shell.add_window("popup");
  EXPECT_EQ(refusal(R"({"kind":"window","operation":"start_dragging"})", "popup"),
            "window:start_dragging not allowed on window popup");
  EXPECT_EQ(refusal(R"({"kind":"emit","event":"x://y","payload":1})", "popup"),
            "event:emit not allowed on window popup");
}

TEST_F(PageRequestsFixture, APageMayReadAndDragItsOwnWindow) {
  auto& card = shell.add_window("floating");
  card.state.inner_size = {190, 104};
  // With a scale of 2 the size must still be answered as 190 by 104, so it is passed on without
  // being multiplied.
  card.state.scale_factor = 2;
  EXPECT_EQ(**ask(R"({"kind":"window","operation":"inner_size"})", "floating"),
            (Json{{"width", 190}, {"height", 104}}));
  EXPECT_EQ(**ask(R"({"kind":"window","operation":"scale_factor"})", "floating"), Json(2.0));
  EXPECT_EQ(**ask(R"({"kind":"window","operation":"start_dragging"})", "floating"), Json(nullptr));
  // Reading the size and the scale leaves no recorded call; the drag is the single one, and it
  // lands on the asking window and not on main.
  EXPECT_EQ(card.calls, std::vector<std::string>{"start_dragging"});
  EXPECT_TRUE(shell.window("main")->calls.empty());
}

TEST_F(PageRequestsFixture, PageEventsGoToEveryWindowAsCompactJson) {
  EXPECT_TRUE(ask(R"({"kind":"emit","event":"floating://settings","payload":{ "a" : [1, 2] }})")->ok());
  // An event without a payload is still sent, with null in its place.
  EXPECT_TRUE(ask(R"({"kind":"emit","event":"floating://settings"})")->ok());
  EXPECT_EQ(shell.events.payloads_of("floating://settings"),
            (std::vector<std::string>{R"({"a":[1,2]})", "null"}));
}

// A payload nested `levels` deep inside an "emit" request, which is itself one level.
std::string emit_nested(std::size_t levels) {
  // The request object adds a level, so 63 gives a depth of 64, which is the limit, and 64 gives
  // 65.
  return R"({"kind":"emit","event":"x://y","payload":)" + std::string(levels, '[') +
         std::string(levels, ']') + "}";
}

// A request of exactly `size` bytes: an "emit" whose payload is one string.
std::string emit_of_size(std::size_t size) {
  // The head ends with the payload's opening quote and the tail closes it. The size must be at
  // least that of both together, since the subtraction is unsigned and would wrap around.
  const std::string head = R"({"kind":"emit","event":"x://y","payload":")";
  const std::string tail = "\"}";
  return head + std::string(size - head.size() - tail.size(), 'a') + tail;
}

TEST_F(PageRequestsFixture, RequestsNestedTooDeeplyOrTooLargeAreRefusedAndNothingRuns) {
  constexpr std::size_t mebibyte = 1024 * 1024;
  const std::string too_deep = "refused: the request is nested deeper than 64 levels";
  const std::string too_large = "refused: the request is larger than 1 MiB";
  struct Case {
    std::string request;
    std::string refusal;
  };
  // The last case breaks both limits and expects the size refusal, so the size has to be checked
  // before the depth. The nested key inside args shows that depth counts in parts of the request
  // that no command reads.
  const Case cases[] = {
      {emit_nested(64), too_deep},
      // Deep enough to overflow the stack of whoever writes it out again.
      {emit_nested(100'000), too_deep},
      // A key the command does not read, too deep all the same.
      {R"({"kind":"invoke","command":"frontend_debug_log","args":{"message":"hi","extra":)" +
           std::string(100, '[') + std::string(100, ']') + "}}",
       too_deep},
      {emit_of_size(mebibyte + 1), too_large},
      {std::string(mebibyte + 1, '['), too_large},
  };
  ::testing::internal::CaptureStderr();
  // A failure prints the size of the request, because its text may be over a mebibyte long.
  for (const auto& c : cases) EXPECT_EQ(refusal(c.request), c.refusal) << c.request.size();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(shell.events.events().empty());
}

TEST_F(PageRequestsFixture, RequestsJustWithinTheLimitsRun) {
  // The largest values that pass: 63 lists plus the request object make 64 levels, and the next
  // line sends exactly 1 MiB. One more of either is refused in the test above.
  EXPECT_TRUE(ask(emit_nested(63))->ok());
  EXPECT_TRUE(ask(emit_of_size(1024 * 1024))->ok());
  const auto payloads = shell.events.payloads_of("x://y");
  ASSERT_EQ(payloads.size(), 2u);
  EXPECT_EQ(payloads[0], std::string(63, '[') + std::string(63, ']'));
}

TEST_F(PageRequestsFixture, ThemesAndLinksReachTheShell) {
  EXPECT_TRUE(ask(R"({"kind":"app","operation":"set_theme","theme":"dark"})")->ok());
  // A null theme is a valid request that reaches the shell as an empty optional, distinct from any
  // named theme.
  EXPECT_TRUE(ask(R"({"kind":"app","operation":"set_theme","theme":null})")->ok());
  EXPECT_EQ(shell.themes_set,
            (std::vector<std::optional<std::string>>{"dark", std::nullopt}));
  EXPECT_TRUE(ask(R"({"kind":"open","url":"https://example.com/a b"})")->ok());
  // The space arrives unchanged, so the link is handed over as the page wrote it, without
  // encoding.
  EXPECT_EQ(shell.opened_uris, std::vector<std::string>{"https://example.com/a b"});
  shell.fail("open_uri", "no browser");
  // A mailto link passes the check on link kinds, so this text comes from the shell and must reach
  // the page unaltered.
  EXPECT_EQ(refusal(R"({"kind":"open","url":"mailto:someone@example.com"})"), "no browser");
}

}  // namespace
}  // namespace vantrel::app
