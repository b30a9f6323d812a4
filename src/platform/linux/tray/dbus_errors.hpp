#pragma once

#include <sdbus-c++/Error.h>

#include <exception>
#include <string>

#include "core/result.hpp"

namespace vantrel::platform::linux_tray {

// The D-Bus library's failure as the core sees it: its readable text, or its name when it has
// none.
inline Error error_from(const sdbus::Error& error) {
  return Error{error.getMessage().empty() ? error.getName() : error.getMessage()};
}

// Runs a D-Bus step and turns whatever it throws into an error value, so nothing thrown by the
// library crosses the port.
template <typename Step>
Result<Done> guarded(Step&& step) noexcept {
  try {
    step();
    return Done{};
  } catch (const sdbus::Error& error) {
    return error_from(error);
  } catch (const std::exception& error) {
    return Error{error.what()};
  }
}

}  // namespace vantrel::platform::linux_tray
