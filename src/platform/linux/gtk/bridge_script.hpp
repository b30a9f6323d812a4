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

// The function body that hands one event to a page's listeners. It is the same text for every
// event: the event's name and its payload (a JSON text) arrive as the arguments `event` and
// `payload`. A script text of its own per event would be compiled and cached by the page's
// script engine once per sample, and that cache keeps growing for as long as the link is live.
inline constexpr const char* event_delivery_body =
    "window.__VANTREL_IPC__?.__receive(event, JSON.parse(payload));";

}  // namespace vantrel::platform
