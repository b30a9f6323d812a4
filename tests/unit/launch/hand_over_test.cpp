/*
 * Checks the choice made after claiming a D-Bus name has failed: after_failed_claim gets the bus
 * error's name and says whether to claim again or to run alone.
 */
#include <gtest/gtest.h>

#include "launch/hand_over.hpp"

namespace vantrel::launch {
namespace {

struct ClaimCase {
  const char* name;
  const char* bus_error;
  AfterFailedClaim expected;
};

class AFailedClaim : public ::testing::TestWithParam<ClaimCase> {};

// Errors that mean the owner is gone or going lead to another claim; the other names in the table,
// the empty one included, lead to running alone. The name is compared whole: "NoReplyYet" begins
// like "NoReply" but still gives run_alone. A timeout also runs alone, because there the owner may
// still exist.
TEST_P(AFailedClaim, IsMadeAgainOnlyWhileTheOwnerIsLeaving) {
  EXPECT_EQ(after_failed_claim(GetParam().bus_error), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    BusErrors, AFailedClaim,
    ::testing::Values(
        ClaimCase{"OwnerEndedWithoutAnswer", "org.freedesktop.DBus.Error.NoReply",
                  AfterFailedClaim::claim_again},
        ClaimCase{"OwnerHadLetTheNameGo", "org.freedesktop.DBus.Error.ServiceUnknown",
                  AfterFailedClaim::claim_again},
        ClaimCase{"NameHadNoOwnerWhenAsked", "org.freedesktop.DBus.Error.NameHasNoOwner",
                  AfterFailedClaim::claim_again},
        ClaimCase{"OwnerTooSlowToAnswer", "org.freedesktop.DBus.Error.TimedOut",
                  AfterFailedClaim::run_alone},
        ClaimCase{"RefusedByTheBusPolicy", "org.freedesktop.DBus.Error.AccessDenied",
                  AfterFailedClaim::run_alone},
        ClaimCase{"AFailureOfTheBusItself", "org.freedesktop.DBus.Error.Failed",
                  AfterFailedClaim::run_alone},
        ClaimCase{"NoNameAtAll", "", AfterFailedClaim::run_alone},
        ClaimCase{"ANameOnlyAlmostTheSame", "org.freedesktop.DBus.Error.NoReplyYet",
                  AfterFailedClaim::run_alone}),
    [](const auto& info) { return std::string{info.param.name}; });

}  // namespace
}  // namespace vantrel::launch
