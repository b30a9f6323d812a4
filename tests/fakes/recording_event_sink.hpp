/*
 * Turns emitted events into a list of name and payload pairs for a test to check. emit() appends
 * under the mutex and the readers copy out under it, so a result is a snapshot that later events
 * do not change.
 */
#pragma once

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "core/event_sink.hpp"

namespace vantrel::testing {

// Keeps every event it is given, in order; safe to feed from several threads.
class RecordingEventSink : public EventSink {
public:
  struct Event {
    std::string name;
    std::string payload;
    bool operator==(const Event&) const = default;
  };

  void emit(std::string_view event, std::string payload_json) override {
    std::lock_guard lock(mutex_);
    events_.push_back({std::string{event}, std::move(payload_json)});
  }

  std::vector<Event> events() const {
    std::lock_guard lock(mutex_);
    return events_;
  }

  std::vector<std::string> payloads_of(std::string_view name) const {
    std::lock_guard lock(mutex_);
    // Stays empty when no event has this name; repeated events each add a payload.
    std::vector<std::string> payloads;
    for (const auto& event : events_) {
      if (event.name == name) payloads.push_back(event.payload);
    }
    return payloads;
  }

private:
  mutable std::mutex mutex_;
  std::vector<Event> events_;
};

}  // namespace vantrel::testing
