#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "shell/shell.hpp"

namespace vantrel::app {

// Brings a window's page back when its page process ends, so that one crash does not leave the
// windows blank. A window whose page ends more than three times within a minute is left blank
// with a diagnostic line: its page would only end again. The count belongs to one window's life:
// a window built anew under the same label (the main window after a later start) starts afresh.
// UI thread only.
class PageRecovery {
public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  static constexpr std::size_t reloads_per_minute = 3;

  explicit PageRecovery(shell::Shell& shell, Clock clock = std::chrono::steady_clock::now);

  // The page process behind the window labelled `label` ended.
  void page_ended(const std::string& label);
  // The window labelled `label` is gone; its page's record goes with it.
  void window_closed(const std::string& label);

private:
  shell::Shell& shell_;
  Clock clock_;
  std::map<std::string, std::deque<std::chrono::steady_clock::time_point>> reloads_;
  std::set<std::string> given_up_;
};

}  // namespace vantrel::app
