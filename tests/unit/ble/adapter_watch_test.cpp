// The adapter watch: what the pages and the tray are told as adapters come, go and switch their
// radio, and which adapter the commands then use.

#include "ble/adapter_watch.hpp"
#include "ble/adapter_power_command.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "ble/bluetooth_commands.hpp"
#include "ble/scan_commands.hpp"
#include "unit/ble/ble_fixture.hpp"

namespace vantrel::ble {
namespace {

using testing::FakeCentral;

// Defined ahead of `watch_cases`, which copies these while the globals are initialised in order of
// definition. hci0 is also the adapter the central offers when a test sets up none.
const AdapterHandle hci0{"hci0"};
const AdapterHandle hci1{"hci1"};

// One thing the machine does, and the states told after it, in order ("" when nothing is told).
struct Step {
  std::function<void(FakeCentral&)> act;
  std::string told;
};

struct WatchCase {
  std::string name;
  std::vector<std::pair<AdapterHandle, AdapterPower>> adapters;  // at start, in the stack's order
  std::string told_at_start;
  std::vector<Step> steps;
  // Adapter the runtime must hold after the last step; when empty, the stored state must be `none`
  // as well.
  std::optional<AdapterHandle> in_use;
  // Tray calls expected over the whole case, start included, with "reset" left out.
  std::vector<std::string> tray;
};

// Cases print as their names in test listings.
void PrintTo(const WatchCase& c, std::ostream* os) { *os << c.name; }

// The lambda captures by copy because the step runs long after this function's parameters are
// gone.
Step plug_in(AdapterHandle adapter, AdapterPower power, std::string told) {
  return {[=](FakeCentral& central) { central.plug_in(adapter, power); }, std::move(told)};
}
Step unplug(AdapterHandle adapter, std::string told) {
  return {[=](FakeCentral& central) { central.unplug(adapter); }, std::move(told)};
}
Step power(AdapterHandle adapter, AdapterPower power, std::string told) {
  return {[=](FakeCentral& central) { central.set_power(adapter, power); }, std::move(told)};
}

// The tray hears less than the pages. It is called only when the state moves into or out of the
// group "off" and "blocked": BlockedThenReleasedThenOn tells the pages off, blocked, off, on, but
// the tray gets one "bluetooth off" and one "bluetooth on". Going from "on" to "none" and back
// calls it not at all, while "off" to "none" does bring "bluetooth on".
const std::vector<WatchCase> watch_cases{
    {"PoweredOffAndOnAgain", {{hci0, AdapterPower::on}}, "on",
     {power(hci0, AdapterPower::off, "off"), power(hci0, AdapterPower::on, "on")}, hci0,
     {"bluetooth off", "bluetooth on"}},
    {"PoweredOffAtStart", {{hci0, AdapterPower::off}}, "off", {}, hci0, {"bluetooth off"}},
    {"UnpluggedThenPluggedBackIn", {{hci0, AdapterPower::on}}, "on",
     {unplug(hci0, "none"), plug_in(hci0, AdapterPower::on, "on")}, hci0, {}},
    {"UnpluggedWhileAnotherIsThere", {{hci0, AdapterPower::on}, {hci1, AdapterPower::off}}, "on",
     {unplug(hci0, "off")}, hci1, {"bluetooth off"}},
    {"AnotherAdaptersChangesAreNotTold", {{hci0, AdapterPower::on}}, "on",
     {plug_in(hci1, AdapterPower::off, ""), power(hci1, AdapterPower::on, ""),
      unplug(hci1, ""), power(hci0, AdapterPower::off, "off")},
     hci0, {"bluetooth off"}},
    {"NoneAtStartThenPluggedIn", {}, "none", {plug_in(hci1, AdapterPower::off, "off")}, hci1,
     {"bluetooth off"}},
    {"BlockedThenReleasedThenOn", {{hci0, AdapterPower::off}}, "off",
     {power(hci0, AdapterPower::blocked, "blocked"), power(hci0, AdapterPower::off, "off"),
      power(hci0, AdapterPower::on, "on")},
     hci0, {"bluetooth off", "bluetooth on"}},
    {"UnpluggedWhileOffIsNoLongerOff", {{hci0, AdapterPower::off}}, "off",
     {unplug(hci0, "none")}, std::nullopt, {"bluetooth off", "bluetooth on"}},
};

class AdapterWatchTest : public BleTest, public ::testing::WithParamInterface<WatchCase> {
protected:
  // Empties the list first, so that the central offers just the case's adapters in the case's
  // order. They are all in place before the watch is spawned, so they count as the start and not
  // as changes.
  void start_watch(const std::vector<std::pair<AdapterHandle, AdapterPower>>& adapters) {
    central_->set_adapters({});
    for (const auto& [adapter, power] : adapters) central_->plug_in(adapter, power);
    spawn_adapter_initialisation(services());
  }

  // Compares the whole history of told states, not just the latest, so a state too many or out of
  // order makes the wait fail. Payloads are JSON text, hence the quotes around each state.
  bool told_exactly(const std::vector<std::string>& states) {
    std::vector<std::string> quoted;
    for (const auto& state : states) quoted.push_back("\"" + state + "\"");
    return eventually([&] { return payloads("ble://adapter-state") == quoted; });
  }

  // Resets belong to starting without an adapter and are checked in the adapter tests; dropping
  // them lets a case list only the bluetooth calls.
  std::vector<std::string> tray_calls_but_resets() const {
    auto calls = tray_.calls();
    std::erase(calls, "reset");
    return calls;
  }
};

// In UnpluggedWhileAnotherIsThere, for example, `told` starts as {on}. Unplugging hci0 makes hci1
// the adapter in use, and as that one is off the history must become {on, off} and the snapshot
// must hold hci1.
TEST_P(AdapterWatchTest, TellsTheAdapterInUseAndTakesUpTheNext) {
  const auto& c = GetParam();
  start_watch(c.adapters);
  std::vector<std::string> told{c.told_at_start};
  ASSERT_TRUE(told_exactly(told));
  // Each told step is awaited before the next; a step that tells nothing is seen to have been
  // passed over by the told step after it.
  for (const auto& step : c.steps) {
    step.act(*central_);
    // In AnotherAdaptersChangesAreNotTold three hci1 steps run on without a wait; the history must
    // then be exactly {on, off} after hci0 is switched off, which leaves no room for any of them.
    if (step.told.empty()) continue;
    told.push_back(step.told);
    ASSERT_TRUE(told_exactly(told)) << step.told;
  }
  EXPECT_EQ(snapshot().adapter, c.in_use);
  if (!c.in_use) EXPECT_EQ(snapshot().adapter_state, AdapterState::none);
  EXPECT_EQ(tray_calls_but_resets(), c.tray);
}

// The case names become part of the test names, so they must be unique and made of characters that
// GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(Cases, AdapterWatchTest, ::testing::ValuesIn(watch_cases),
                         [](const auto& info) { return info.param.name; });

using AdapterWatch = BleTest;

TEST_F(AdapterWatch, AStartWithoutAdapterIsStillReportedOnceAsAnError) {
  central_->set_adapters({});
  spawn_adapter_initialisation(services());
  ASSERT_TRUE(eventually([&] { return payloads("ble://adapter-state").size() == 1; }));
  // Asserted without polling: the test relies on the error having been sent by the time the state
  // is seen.
  EXPECT_EQ(payloads("ble://error"), std::vector<std::string>{"\"未找到蓝牙适配器\""});
  EXPECT_EQ(payloads("ble://adapter-state"), std::vector<std::string>{"\"none\""});
}

TEST_F(AdapterWatch, CommandsAfterAnUnplugUseTheAdapterPluggedInNext) {
  spawn_adapter_initialisation(services());
  ASSERT_TRUE(eventually([&] { return snapshot().adapter == hci0; }));
  central_->unplug(hci0);
  // A stored adapter is used without asking the stack again, so the scan must wait until the watch
  // has taken in the unplug; before that it could still find hci0.
  ASSERT_TRUE(eventually([&] { return snapshot().adapter_state == AdapterState::none; }));
  EXPECT_EQ(run(start_scan(services())).error().message, "未找到蓝牙适配器");
  central_->plug_in(hci1);
  ASSERT_TRUE(eventually([&] { return snapshot().adapter == hci1; }));
  EXPECT_TRUE(run(start_scan(services())).ok());
}

TEST_F(AdapterWatch, AWatchThatLostItsStreamOpensANewOneAndCatchesUp) {
  // The fixture's short timings leave this wait at its default, so it is shortened here, before
  // the watch is spawned.
  timings_.adapter_watch_retry = std::chrono::milliseconds(5);
  spawn_adapter_initialisation(services());
  ASSERT_TRUE(eventually([&] { return snapshot().adapter_state == AdapterState::on; }));
  // The adapter goes while nobody tells of it; the next stream's first look finds it gone.
  central_->end_adapter_changes();
  central_->unplug(hci0);
  EXPECT_TRUE(eventually([&] { return snapshot().adapter_state == AdapterState::none; }));
  EXPECT_EQ(snapshot().adapter, std::nullopt);
  // Exactly one open stream: the lost one was replaced, and no second one was left beside it.
  EXPECT_TRUE(eventually([&] { return central_->open_adapter_change_streams() == 1; }));
}

TEST_F(AdapterWatch, StatesToldAtOnceReachThePagesInTheOrderTheyTookHold) {
  // The watch tells "off" and stops at the tray; meanwhile the blocked switch tells "blocked".
  // The pages must end on the state the app holds, not on the one that was slower to be told.
  tray_.bluetooth_word_delay = std::chrono::milliseconds(200);
  central_->set_power(hci0, AdapterPower::off);
  central_->answer_power_switch(PowerSwitch::blocked);
  spawn_adapter_initialisation(services());
  // Polls the stored state and not the payloads, so the command can start while the watch is still
  // busy telling "off".
  ASSERT_TRUE(eventually([&] { return snapshot().adapter_state == AdapterState::off; }));
  // The command fails because the switch is blocked, yet it still changes the stored state and has
  // the pages told.
  EXPECT_FALSE(run(turn_on_bluetooth(services())).ok());
  EXPECT_TRUE(eventually([&] { return payloads("ble://adapter-state").size() == 2; }));
  EXPECT_EQ(payloads("ble://adapter-state"), (std::vector<std::string>{"\"off\"", "\"blocked\""}));
  EXPECT_EQ(snapshot().adapter_state, AdapterState::blocked);
}

// "turn_on_bluetooth": the answer and what the pages are told, by the stack's answer.
struct PowerCase {
  std::string name;
  std::function<void(FakeCentral&)> stack;
  std::optional<std::string> error;  // none: answered true
  std::vector<std::string> told;     // after "off" at start
};

void PrintTo(const PowerCase& c, std::ostream* os) { *os << c.name; }

// Only "Switched" and "Blocked" teach the app a new state. A refusal or a failing stack leaves the
// adapter off, so nothing follows the first "off". The StackFailed text is the command's own
// prefix followed by the stack's message.
const std::vector<PowerCase> power_cases{
    {"Switched", [](FakeCentral&) {}, std::nullopt, {"off", "on"}},
    {"Blocked", [](FakeCentral& c) { c.answer_power_switch(PowerSwitch::blocked); },
     "蓝牙已被系统禁用", {"off", "blocked"}},
    {"NotAllowed", [](FakeCentral& c) { c.answer_power_switch(PowerSwitch::not_allowed); },
     "系统不允许本应用打开蓝牙", {"off"}},
    {"StackFailed",
     [](FakeCentral& c) { c.fail(Operation::set_adapter_power, "org.bluez.Error.Busy"); },
     "打开蓝牙失败: org.bluez.Error.Busy", {"off"}},
};

class TurnOnBluetoothCases : public BleTest, public ::testing::WithParamInterface<PowerCase> {};

TEST_P(TurnOnBluetoothCases, AnswersAndTellsAsTheStackAnswered) {
  const auto& c = GetParam();
  central_->set_power(hci0, AdapterPower::off);
  spawn_adapter_initialisation(services());
  ASSERT_TRUE(eventually([&] { return snapshot().adapter_state == AdapterState::off; }));
  // Applied only once the start has settled on "off", so the scripted answer meets the command and
  // not the initialisation.
  c.stack(*central_);
  const auto answer = run(turn_on_bluetooth(services()));
  if (c.error) {
    ASSERT_FALSE(answer.ok());
    EXPECT_EQ(answer.error().message, *c.error);
  } else {
    EXPECT_TRUE(answer.ok());
  }
  std::vector<std::string> quoted;
  for (const auto& state : c.told) quoted.push_back("\"" + state + "\"");
  EXPECT_TRUE(eventually([&] { return payloads("ble://adapter-state") == quoted; }));
}

INSTANTIATE_TEST_SUITE_P(Cases, TurnOnBluetoothCases, ::testing::ValuesIn(power_cases),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace vantrel::ble
