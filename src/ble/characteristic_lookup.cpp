/*
 * Filters the stack's own characteristic list by UUID and properties, folding a failed listing
 * into "not found".
 */
#include "ble/characteristic_lookup.hpp"

#include <algorithm>

namespace vantrel::ble {

asio::awaitable<std::optional<Characteristic>> find_characteristic(
    Central& central, const PeripheralHandle& peripheral, const Uuid& uuid, std::uint8_t required) {
  const auto characteristics = co_await central.characteristics(peripheral);
  if (!characteristics) co_return std::nullopt;
  const auto found = std::ranges::find_if(*characteristics, [&](const Characteristic& candidate) {
    // Extra flags do not matter: with `required` 0x02, properties 0x12 match and 0x10 do not.
    return candidate.uuid == uuid && (candidate.properties & required) == required;
  });
  if (found == characteristics->end()) co_return std::nullopt;
  co_return *found;
}

}  // namespace vantrel::ble
