/*
 * Refuses every open with a fixed error, ignoring host and port.
 */
#include "outputs/osc_sender.hpp"

namespace vantrel::outputs {

Result<std::unique_ptr<OscSender>> no_osc_sender(const std::string&, std::uint16_t) {
  return Error{"this system has no OSC library"};
}

}  // namespace vantrel::outputs
