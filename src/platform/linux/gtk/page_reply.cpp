#include "platform/linux/gtk/page_reply.hpp"

#include <string>

#include "core/reply_envelope.hpp"
#include "platform/linux/gtk/ui_thread.hpp"

namespace vantrel::platform {
namespace {

class PageReply {
public:
  // Both references are taken here and dropped in `deliver`, on the UI thread: the last owner of
  // this object may be any thread, and WebKit's objects are not to be touched from there.
  PageReply(WebKitScriptMessageReply* reply, JSCContext* values)
      : reply_(webkit_script_message_reply_ref(reply)),
        values_(static_cast<JSCContext*>(g_object_ref(values))) {}
  PageReply(const PageReply&) = delete;
  PageReply& operator=(const PageReply&) = delete;

  ~PageReply() {
    if (!answered_.exchange(true)) {
      deliver(reply_envelope(Error{"the request ended without an answer"}));
    }
  }

  void answer(const Result<Json>& result) {
    if (answered_.exchange(true)) return;
    deliver(reply_envelope(result));
  }

private:
  // The reply handle belongs to the UI thread; it is released there once answered.
  void deliver(std::string envelope) noexcept {
    run_on_ui_thread([reply = reply_, values = values_, envelope = std::move(envelope)] {
      JSCValue* value = jsc_value_new_string(values, envelope.c_str());
      webkit_script_message_reply_return_value(reply, value);
      g_object_unref(value);
      webkit_script_message_reply_unref(reply);
      g_object_unref(values);
    });
  }

  WebKitScriptMessageReply* reply_;
  JSCContext* values_;
  std::atomic<bool> answered_{false};
};

}  // namespace

Reply make_page_reply(WebKitScriptMessageReply* reply, JSCContext* values) {
  expect_ui_thread();
  auto unanswered = std::make_shared<PageReply>(reply, values);
  return [unanswered](Result<Json> result) { unanswered->answer(result); };
}

}  // namespace vantrel::platform
