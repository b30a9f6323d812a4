#pragma once

#include <mutex>
#include <optional>
#include <string>

#include "core/json.hpp"

namespace vantrel::outputs {

// What an output is doing, as the settings panel shows it beside the output's switch.
struct OutputState {
  bool running = false;
  // Why an output that is on does not work: its receiver, host, port or file's own reason.
  std::optional<std::string> error;

  bool operator==(const OutputState&) const = default;
};

Json to_json(const OutputState& state);

// One output's state, set on the output's own thread and read from any other.
class SharedOutputState {
public:
  void set(OutputState state);
  OutputState get() const;

private:
  mutable std::mutex mutex_;
  OutputState state_;
};

}  // namespace vantrel::outputs
