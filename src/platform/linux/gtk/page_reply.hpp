#pragma once

#include <webkit2/webkit2.h>

#include <atomic>
#include <memory>

#include "core/command.hpp"

namespace vantrel::platform {

// Turns WebKit's reply handle into the port's `Reply`: callable once from any thread, answered
// on the UI thread. A request whose reply is dropped unanswered still settles the page's promise.
// The answer is a value of `values`, the context the request's own value came in: WebKit reads
// it back there, and a context of our own would be a second script engine in this process.
// Call on the UI thread.
Reply make_page_reply(WebKitScriptMessageReply* reply, JSCContext* values);

}  // namespace vantrel::platform
