#pragma once

#include "app/event_sink.hpp"
#include "shell/shell.hpp"

namespace vantrel::app {

// Events for every window, sent through the shell.
class ShellEventSink final : public EventSink {
public:
  explicit ShellEventSink(shell::Shell& shell) : shell_(shell) {}
  void emit(std::string_view event, std::string payload_json) override {
    shell_.emit(event, std::move(payload_json));
  }

private:
  shell::Shell& shell_;
};

}  // namespace vantrel::app
