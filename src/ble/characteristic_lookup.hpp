#pragma once

#include <asio/awaitable.hpp>
#include <cstdint>
#include <optional>

#include "ble/central.hpp"

namespace vantrel::ble {

// The first discovered characteristic, in the stack's order, with this UUID and all the
// `required` property flags. None when there is no such characteristic, and also when the
// stack cannot list them.
asio::awaitable<std::optional<Characteristic>> find_characteristic(
    Central& central, const PeripheralHandle& peripheral, const Uuid& uuid, std::uint8_t required);

}  // namespace vantrel::ble
