#pragma once

#include <string>
#include <string_view>

namespace vantrel::platform {

// The name of the WebKit script message channel that carries page requests.
inline constexpr const char* bridge_channel = "vantrel";

// The page side of the bridge, injected before any page script: `window.__VANTREL_IPC__`.
// Requests travel as one JSON text; the native side always answers with {"ok":..,"value"|"error"}
// so that a failed command rejects with the bare error string.
std::string bridge_script(std::string_view window_label);

// The statement that hands one event to a page's listeners. Both arguments are JSON texts made
// by the native side, never raw page input.
std::string event_delivery_script(std::string_view event_json, std::string_view payload_json);

}  // namespace vantrel::platform
