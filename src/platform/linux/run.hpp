#pragma once

namespace vantrel {

// The application on this platform: its adapters handed to the portable start-up.
int run();

}  // namespace vantrel
