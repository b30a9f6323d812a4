#pragma once

#include <functional>
#include <string>

#include "core/result.hpp"

namespace vantrel::platform {

// Hands a URI to the desktop's default handler for its scheme. The launch may wait on a D-Bus
// activated handler for as long as the bus allows, so it is not waited for: the windows keep
// drawing and answering meanwhile, and `done` hears the outcome on the UI thread. UI thread only.
void launch_default_handler(const std::string& uri, std::function<void(Result<Done>)> done);

}  // namespace vantrel::platform
