#pragma once

#include <string>
#include <string_view>

namespace vantrel {

// Sends a named event with a JSON payload to every window. Callable from any thread; a failure
// to deliver is dropped and never reaches the caller.
class EventSink {
public:
  virtual ~EventSink() = default;
  virtual void emit(std::string_view event, std::string payload_json) = 0;
};

}  // namespace vantrel
