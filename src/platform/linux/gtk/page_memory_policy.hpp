#pragma once

#include <webkit2/webkit2.h>

#include "platform/linux/gtk/gobject_ref.hpp"

namespace vantrel::platform {

// The web context the pages live in, with a memory policy for their page processes.
//
// A page left live for hours never rests: its engine keeps the caches and spare pages of every
// busy stretch (a faster sensor, a reconnection, the card shown again) and the page process
// kept a few MB more after each, 46 -> 56 MB over two hours. The engine's own memory pressure
// handler, told of a small limit, measures the process every 10 s and hands back what it can
// rebuild; it never ends the process.
GObjectRef<WebKitWebContext> web_context_with_memory_policy();

}  // namespace vantrel::platform
