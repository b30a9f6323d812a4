#pragma once

#include <string>
#include <string_view>

namespace vantrel::platform {

// The name of the WebKit script message channel that carries page requests.
inline constexpr const char* bridge_channel = "vantrel";
// The channel on which the page keeps one request open for the next events (see EventMailbox).
inline constexpr const char* events_channel = "vantrelEvents";

// The page side of the bridge, injected before any page script: `window.__VANTREL_IPC__`.
// Requests travel as one JSON text; the native side always answers with {"ok":..,"value"|"error"}
// so that a failed command rejects with the bare error string.
std::string bridge_script(std::string_view window_label);

}  // namespace vantrel::platform
