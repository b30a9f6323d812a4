#pragma once

#include <string_view>

namespace vantrel::launch {

// What a start does when claiming the application's name on the session bus failed.
enum class AfterFailedClaim {
  // The owner is on its way out (it left without an answer, or had already let the name go when
  // asked): the name is free, or soon will be, so the claim is made again.
  claim_again,
  // Anything else: the start runs as a separate instance and says why.
  run_alone,
};

// Decided from the bus error's name ("org.freedesktop.DBus.Error.NoReply"). Running alone after a
// dying owner let the name go would leave a start that owns nothing, and the next start a second
// owner beside it: two instances driving one sensor.
AfterFailedClaim after_failed_claim(std::string_view bus_error_name);

}  // namespace vantrel::launch
