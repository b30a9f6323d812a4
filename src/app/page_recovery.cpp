/*
 * Reloads a window's page after its process ends, keeping the times of recent reloads for each
 * label. Too many within a minute put the label among those given up, which page_ended ignores
 * until window_closed clears both records.
 */
#include "app/page_recovery.hpp"

#include "core/diagnostics.hpp"

namespace vantrel::app {
namespace {

constexpr auto minute = std::chrono::minutes(1);

void log(const std::string& text) { write_diagnostic_line("[web-process] " + text); }

}  // namespace

PageRecovery::PageRecovery(shell::Shell& shell, Clock clock)
    : shell_(shell), clock_(std::move(clock)) {}

void PageRecovery::page_ended(const std::string& label) {
  if (given_up_.contains(label)) return;
  shell::Window* window = shell_.find_window(label);
  if (window == nullptr) return;
  const auto now = clock_();
  auto& recent = reloads_[label];
  while (!recent.empty() && now - recent.front() >= minute) recent.pop_front();
  // After reloads at 0, 10 and 20 seconds, an end at 30 gives up, while one at 60 has dropped the
  // first and reloads.
  if (recent.size() >= reloads_per_minute) {
    given_up_.insert(label);
    log("the page of window " + label + " ended " + std::to_string(recent.size() + 1) +
        " times within a minute; it is not loaded again");
    return;
  }
  // Recorded before the attempt, so a failed reload counts too.
  recent.push_back(now);
  if (auto reloaded = window->reload(); !reloaded) {
    log("the page of window " + label + " could not be loaded again: " + reloaded.error().message);
    return;
  }
  log("the page of window " + label + " is loaded again");
}

void PageRecovery::window_closed(const std::string& label) {
  reloads_.erase(label);
  given_up_.erase(label);
}

}  // namespace vantrel::app
