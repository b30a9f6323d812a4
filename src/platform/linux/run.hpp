#pragma once

namespace vantrel {

// The application on this platform: its command line answered, then its adapters handed to the
// portable start-up. Returns the process exit status.
int run(int argc, char** argv);

}  // namespace vantrel
