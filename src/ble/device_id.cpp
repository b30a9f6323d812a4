/*
 * Writes address bytes in stored order, high digit first.
 */
#include "ble/device_id.hpp"

namespace vantrel::ble {

std::string device_id_text(const DeviceAddress& address) {
  static constexpr char digits[] = "0123456789ABCDEF";
  std::string text;
  // Two digits per byte and a colon between neighbours: 6 * 3 - 1 = 17.
  text.reserve(address.size() * 3 - 1);
  for (std::size_t i = 0; i < address.size(); ++i) {
    if (i > 0) text.push_back(':');
    text.push_back(digits[address[i] >> 4]);
    text.push_back(digits[address[i] & 0x0f]);
  }
  return text;
}

}  // namespace vantrel::ble
