#pragma once

#include "app/dispatcher.hpp"
#include "shell/page_message.hpp"
#include "shell/shell.hpp"

namespace vantrel::app {

// Everything a page may ask of the native side through the bridge: a command, an event to all
// windows, a look at or a drag of its own window, the theme, or a link for the browser.
//
// The page sends one JSON object whose "kind" says which:
//   {"kind":"invoke","command":NAME,"args":{...}}
//   {"kind":"emit","event":NAME,"payload":ANY}
//   {"kind":"window","operation":NAME}            the calling window
//   {"kind":"app","operation":"set_theme","theme":"light"|"dark"|null}
//   {"kind":"open","url":URL}
class PageRequests {
public:
  PageRequests(shell::Shell& shell, const Dispatcher& dispatcher);

  // Answers through reply exactly once, now or later.
  void handle(const shell::PageMessage& message, const Reply& reply) const;

private:
  void window_operation(const std::string& window_label, const std::string& operation,
                        const Reply& reply) const;

  shell::Shell& shell_;
  const Dispatcher& dispatcher_;
};

}  // namespace vantrel::app
