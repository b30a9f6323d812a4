/*
 * Pairs a page's open request with the events meant for it. `post` answers a held request at once
 * or queues the event; `take_request` drains the queue or holds the request, so between calls a
 * held request and queued events never exist together. An answer uses the request up, and the page
 * must ask again for more.
 */
#include "platform/linux/gtk/event_mailbox.hpp"

#include "core/diagnostics.hpp"
#include "core/json.hpp"
#include "platform/linux/gtk/ui_thread.hpp"

namespace vantrel::platform {

EventMailbox::~EventMailbox() { release_request(); }

void EventMailbox::take_request(WebKitScriptMessageReply* reply, JSCContext* values) {
  expect_ui_thread();
  // Answering also drops the old request's two references, which the assignments below would
  // otherwise leak.
  if (request_ != nullptr) answer_with("[]");
  request_ = webkit_script_message_reply_ref(reply);
  values_ = static_cast<JSCContext*>(g_object_ref(values));
  if (waiting_.empty()) return;
  std::string batch = "[";
  for (const auto& pair : waiting_) {
    if (batch.size() > 1) batch += ',';
    batch += pair;
  }
  batch += ']';
  waiting_.clear();
  if (dropped_ > 0) {
    write_diagnostic_line("[bridge] window page fell behind; " + std::to_string(dropped_) +
                          " older events were dropped");
    dropped_ = 0;
  }
  answer_with(batch);
}

void EventMailbox::post(const std::string& event, const std::string& payload_json) {
  expect_ui_thread();
  // The name is quoted and escaped, the payload pasted in as it is: `tick` and `{"n":1}` give
  // `["tick",{"n":1}]`.
  std::string pair = "[" + compact(Json(event)) + "," + payload_json + "]";
  if (request_ != nullptr) return answer_with("[" + pair + "]");
  if (waiting_.size() == capacity) {
    waiting_.pop_front();
    ++dropped_;
  }
  waiting_.push_back(std::move(pair));
}

void EventMailbox::forget_page() {
  expect_ui_thread();
  waiting_.clear();
  dropped_ = 0;
}

void EventMailbox::answer_with(const std::string& text) {
  JSCValue* value = jsc_value_new_string(values_, text.c_str());
  webkit_script_message_reply_return_value(request_, value);
  g_object_unref(value);
  release_request();
}

// Does nothing without a request, so the destructor may call it in either state.
void EventMailbox::release_request() {
  if (request_ == nullptr) return;
  webkit_script_message_reply_unref(request_);
  g_object_unref(values_);
  request_ = nullptr;
  values_ = nullptr;
}

}  // namespace vantrel::platform
