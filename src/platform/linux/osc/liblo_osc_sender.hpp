#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "outputs/osc_sender.hpp"

namespace vantrel::platform::linux_osc {

// The OSC port over liblo: UDP datagrams to one receiver. The host is resolved when the sender
// is made, so a name that does not resolve fails here with the resolver's own text.
Result<std::unique_ptr<outputs::OscSender>> open_liblo_osc_sender(const std::string& host,
                                                                   std::uint16_t port);

}  // namespace vantrel::platform::linux_osc
