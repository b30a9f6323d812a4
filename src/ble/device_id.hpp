#pragma once

#include <string>

#include "ble/central.hpp"

namespace vantrel::ble {

// The device id the pages see: each address byte as two upper-case hexadecimal digits, joined
// by colons ("A4:C1:38:0F:12:9E"). Ids are compared byte for byte, so letter case matters.
std::string device_id_text(const DeviceAddress& address);

}  // namespace vantrel::ble
