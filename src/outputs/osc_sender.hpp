#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>

#include "core/result.hpp"

namespace vantrel::outputs {

// The avatar parameters carry one value each: an int, a float or a bool.
using OscValue = std::variant<std::int32_t, float, bool>;

struct OscMessage {
  std::string address;
  OscValue value;

  bool operator==(const OscMessage&) const = default;
};

// The OSC port: datagrams to one receiver. A send fails with the library's or system's own text.
class OscSender {
public:
  virtual ~OscSender() = default;
  virtual Result<Done> send(const OscMessage& message) = 0;
};

// Makes a sender for a host and port; a host that does not resolve fails here, with the
// resolver's reason. Called on the OSC output's own thread: resolving may take a while.
using OscSenderOpener =
    std::function<Result<std::unique_ptr<OscSender>>(const std::string& host, std::uint16_t port)>;

// The opener of a system without an OSC library: every open says so.
Result<std::unique_ptr<OscSender>> no_osc_sender(const std::string& host, std::uint16_t port);

}  // namespace vantrel::outputs
