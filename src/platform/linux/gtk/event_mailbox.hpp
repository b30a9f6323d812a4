#pragma once

#include <webkit2/webkit2.h>

#include <cstddef>
#include <deque>
#include <string>

namespace vantrel::platform {

// Events on their way to one window's page. The page keeps one request open on the events
// channel; the mailbox answers it with every event that has arrived since, as one JSON array of
// [name, payload] pairs, or holds it until the next event. Delivering events as answers means no
// script is evaluated per sample: the page's engine keeps nothing per event. UI thread only.
class EventMailbox {
public:
  // Events kept while the page has no request open (it is busy or not loaded); past this the
  // oldest go, and the diagnostics say so once per stretch.
  static constexpr std::size_t capacity = 1024;

  EventMailbox() = default;
  EventMailbox(const EventMailbox&) = delete;
  EventMailbox& operator=(const EventMailbox&) = delete;
  ~EventMailbox();

  // The page asks for the next events; a request it left open before is answered empty.
  void take_request(WebKitScriptMessageReply* reply, JSCContext* values);
  // `payload_json` is a complete JSON text; both texts are UTF-8.
  void post(const std::string& event, const std::string& payload_json);
  // A new document replaces the page: what was meant for the old one is dropped.
  void forget_page();

private:
  void answer_with(const std::string& text);
  void release_request();

  std::deque<std::string> waiting_;  // one `[name,payload]` text per event
  std::size_t dropped_ = 0;
  WebKitScriptMessageReply* request_ = nullptr;
  JSCContext* values_ = nullptr;
};

}  // namespace vantrel::platform
