#include "launch/hand_over.hpp"

#include <algorithm>
#include <array>

namespace vantrel::launch {

AfterFailedClaim after_failed_claim(std::string_view bus_error_name) {
  // An owner asked while it ends leaves without an answer (NoReply); asked just after it let the
  // name go, the bus answers that nobody has it (ServiceUnknown, NameHasNoOwner).
  constexpr std::array<std::string_view, 3> owner_leaving{
      "org.freedesktop.DBus.Error.NoReply",
      "org.freedesktop.DBus.Error.ServiceUnknown",
      "org.freedesktop.DBus.Error.NameHasNoOwner",
  };
  return std::ranges::find(owner_leaving, bus_error_name) != owner_leaving.end()
             ? AfterFailedClaim::claim_again
             : AfterFailedClaim::run_alone;
}

}  // namespace vantrel::launch
