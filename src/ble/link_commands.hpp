#pragma once

#include <asio/awaitable.hpp>
#include <string>

#include "ble/ble_services.hpp"
#include "core/records.hpp"
#include "core/result.hpp"

namespace vantrel::ble {

// "connect_device": stops scanning, brings the link up, discovers services, subscribes to Heart
// Rate Measurement and hands the link to a new notification task; each step is announced as
// "Connecting", success as "Subscribed" (also the answer). A step failing after the link came up
// takes that link down again, unless it is the link already recorded.
asio::awaitable<Result<ConnectionStatus>> connect_device(BleServices services,
                                                         std::string device_id);

// "disconnect_device": stops the link's task, takes the link down if it is up, clears the link
// and announces the manual "Disconnected" (also the answer). Succeeds without a link too. When
// the stack refuses to take the link down, the link is cleared and announced all the same, and
// the refusal is the answer.
asio::awaitable<Result<ConnectionStatus>> disconnect_device(BleServices services);

// How a passed time limit reads after the failure's prefix.
std::string time_limit_description(async::Duration limit);

}  // namespace vantrel::ble
