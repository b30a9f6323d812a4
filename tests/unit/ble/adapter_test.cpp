/*
 * Checks how an adapter is acquired, stored and reported, against a scripted central. The
 * acquisition tests change the central's adapter list or make its query fail, then compare the
 * answer with the adapter held in the runtime's snapshot. The initialisation tests also look at
 * what reaches the event sink and the tray. Where initialisation is spawned instead of run to its
 * end, the test has to poll before it asserts.
 */
#include "ble/adapter.hpp"
#include "ble/link_status.hpp"

#include <gtest/gtest.h>

#include "async/task.hpp"
#include "ble/bluetooth_commands.hpp"
#include "ble/device_list.hpp"
#include "unit/ble/ble_fixture.hpp"

namespace vantrel::ble {
namespace {

class AdapterTest : public BleTest {
protected:
  Result<AdapterHandle> acquire() { return run(acquire_adapter(*runtime_, *central_)); }
};

TEST_F(AdapterTest, TakesTheFirstAdapterAndKeepsItWhileItIsThere) {
  central_->set_adapters({{"hci1"}, {"hci0"}});
  EXPECT_EQ(acquire()->name, "hci1");
  central_->set_adapters({{"hci2"}});
  EXPECT_EQ(acquire()->name, "hci1");
  // One query for two acquisitions: the second answers from the stored handle, which is why it
  // still says hci1 once the list holds only hci2.
  EXPECT_EQ(central_->calls(Operation::adapters), 1);
  EXPECT_EQ(snapshot().adapter, AdapterHandle{"hci1"});
}

TEST_F(AdapterTest, FailsWithoutStoringAnythingWhenThereIsNoAdapter) {
  central_->set_adapters({});
  EXPECT_EQ(acquire().error().message, "未找到蓝牙适配器");
  central_->fail(Operation::adapters, "permission denied");
  EXPECT_EQ(acquire().error().message, "读取蓝牙适配器失败: permission denied");
  EXPECT_EQ(snapshot().adapter, std::nullopt);
}

TEST_F(AdapterTest, FindsAnAdapterThatAppearsLater) {
  central_->set_adapters({});
  EXPECT_FALSE(acquire().ok());
  central_->set_adapters({{"hci0"}});
  EXPECT_EQ(acquire()->name, "hci0");
}

TEST_F(AdapterTest, ConcurrentAcquisitionsBothSucceed) {
  central_->delay(Operation::adapters, std::chrono::milliseconds(10));
  // The services are a parameter, not a capture: the coroutine frame keeps its parameters, while
  // captures would die with the temporary lambda as the task runs on.
  async::spawn_task(workers_.executor(), [](BleServices services) -> asio::awaitable<void> {
    (void)co_await acquire_adapter(*services.runtime, *services.central);
  }(services()));
  EXPECT_EQ(acquire()->name, "hci0");
  // Both acquisitions query because the 10 ms delay keeps the first from storing its result in
  // time. The spawned one may still be on its way here, so the count is polled.
  EXPECT_TRUE(eventually([&] { return central_->calls(Operation::adapters) == 2; }));
  EXPECT_EQ(snapshot().adapter, AdapterHandle{"hci0"});
}

TEST_F(AdapterTest, InitialisationWithAnAdapterCachesItQuietly) {
  run(initialise_adapter(services()));
  EXPECT_EQ(snapshot().adapter, AdapterHandle{"hci0"});
  EXPECT_TRUE(events_.events().empty());
  EXPECT_TRUE(tray_.calls().empty());
}

TEST_F(AdapterTest, InitialisationWithoutAnAdapterResetsTheTrayThenReportsOnce) {
  central_->set_adapters({});
  spawn_adapter_initialisation(services());
  ASSERT_TRUE(eventually([&] { return !payloads("ble://error").empty(); }));
  EXPECT_EQ(tray_.calls(), std::vector<std::string>{"reset"});
  EXPECT_EQ(payloads("ble://error"), std::vector<std::string>{"\"未找到蓝牙适配器\""});
  // The table still answers.
  EXPECT_TRUE(run(list_devices(*runtime_, *central_)).empty());
}

TEST_F(AdapterTest, AFailureAtStartIsKeptForPagesThatLoadLaterUntilAnAdapterIsFound) {
  central_->set_adapters({});
  run(initialise_adapter(services()));
  EXPECT_EQ(run(read_link_report(*runtime_)).adapter_error, "未找到蓝牙适配器");
  central_->set_adapters({{"hci0"}});
  ASSERT_TRUE(acquire().ok());
  EXPECT_EQ(run(read_link_report(*runtime_)).adapter_error, std::nullopt);
}

TEST_F(AdapterTest, InitialisationReportsAStackFailureWithItsText) {
  central_->fail(Operation::adapters, "no bus");
  run(initialise_adapter(services()));
  EXPECT_EQ(payloads("ble://error"), std::vector<std::string>{"\"读取蓝牙适配器失败: no bus\""});
}

}  // namespace
}  // namespace vantrel::ble
