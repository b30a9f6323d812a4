/*
 * Tests the real StatusNotifierItem tray against a simulated panel that TrayHost runs in processes
 * of its own. The indicator changes the tray in this process, and the tests read back over D-Bus
 * what a panel would see: properties, menu and signals. Menu clicks go the other way: they arrive
 * on the D-Bus thread, wait in a queue, and run only when the test takes them. The last tests do
 * without the fixture and cover a missing bus, a bus that dies and pixel data of the wrong size.
 */
#include <gtest/gtest.h>
#include <sdbus-c++/IConnection.h>
#include <sdbus-c++/IProxy.h>
#include <unistd.h>

#include <csignal>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <limits>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "displays/tray_icon_renderer.hpp"
#include "displays/tray_indicator.hpp"
#include "displays/tray_menu.hpp"
#include "displays/tray_setup.hpp"
#include "fakes/fake_shell.hpp"
#include "package/window_config.hpp"
#include "platform/linux/tray/dbus_menu.hpp"
#include "platform/linux/tray/host_presence.hpp"
#include "platform/linux/tray/status_notifier_tray.hpp"
#include "tray_host_process.hpp"

namespace vantrel::testing {
namespace {

using namespace std::chrono_literals;

// The fake shell for everything but the tray, which is the real StatusNotifierItem. Menu clicks
// arrive on the D-Bus thread and wait here until the test, playing the UI thread, takes them.
class StatusNotifierShell : public FakeShell {
public:
  Result<shell::TrayIcon*> create_tray(const shell::TraySpec& spec) override {
    // The callback only queues the id and wakes the waiter. It runs on the D-Bus thread, so it
    // must not call the menu handler itself, which belongs on the test's thread.
    auto created = platform::linux_tray::create_status_notifier_tray(
        spec, [this](const std::string& item_id) {
          std::lock_guard lock(clicks_mutex_);
          clicks_.push_back(item_id);
          click_arrived_.notify_all();
        });
    if (!created) return std::move(created).error();
    tray_id_ = spec.id;
    tray_ = std::move(created).value();
    return tray_.get();
  }

  shell::TrayIcon* find_tray(std::string_view id) override {
    // Null before create_tray has succeeded as well as for a foreign id.
    return tray_ && id == tray_id_ ? tray_.get() : nullptr;
  }

  // Hands the next click to the menu handler on this thread; its item id, or none in time.
  std::optional<std::string> deliver_next_click() {
    std::unique_lock lock(clicks_mutex_);
    // The predicate covers a click that was queued before this call and also wakes without a
    // click.
    if (!click_arrived_.wait_for(lock, 10s, [&] { return !clicks_.empty(); })) return {};
    const auto item_id = clicks_.front();
    clicks_.pop_front();
    // Released before the handler runs, so that the D-Bus thread can queue another click meanwhile
    // instead of blocking on the mutex.
    lock.unlock();
    click_menu_item(item_id);
    return item_id;
  }

private:
  std::string tray_id_;
  std::unique_ptr<shell::TrayIcon> tray_;
  std::mutex clicks_mutex_;
  std::condition_variable click_arrived_;
  std::deque<std::string> clicks_;
};

// IconPixmap as the panel must receive it: one 64 by 64 image, bytes A, R, G, B per pixel.
Json panel_pixmap(const shell::RgbaImage& rgba) {
  std::string hex;
  const auto add = [&hex](std::uint8_t byte) {
    // Two hex digits and the terminating null.
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02x", byte);
    hex += digits;
  };
  // The source holds R, G, B, A, so alpha moves to the front: the pixel 1, 2, 3, 255 becomes
  // "ff010203".
  for (std::size_t i = 0; i < rgba.pixels.size(); i += 4) {
    add(rgba.pixels[i + 3]);
    add(rgba.pixels[i]);
    add(rgba.pixels[i + 1]);
    add(rgba.pixels[i + 2]);
  }
  // The property is a list of images, hence the outer array around the single width, height and
  // bytes entry.
  return Json::array({Json::array({rgba.width, rgba.height, hex})});
}

// The tooltip is a structure of four fields and the text goes into the third, its title; the tray
// leaves the others empty.
Json tooltip_titled(const std::string& text) {
  return Json::array({"", Json::array(), text, ""});
}

// Member order matters: the indicator holds on to the shell and so is built after it and destroyed
// before it. The host comes first and is destroyed last, so the watcher is still there while the
// tray goes away.
struct SniTray : ::testing::Test {
  TrayHost host;
  StatusNotifierShell shell;
  displays::TrayIndicator indicator{shell, shell.events, package::default_window_icon()};

  void SetUp() override { shell.set_menu_handler(displays::tray_menu_handler(shell, indicator)); }

  void create_tray() {
    // A failed ASSERT leaves only this helper, not the calling test, which is why the tests go on
    // to check the item or the tray themselves.
    ASSERT_TRUE(displays::create_heart_rate_tray(shell, package::default_window_icon()).ok());
  }

  // The one item the watcher knows, once it has registered.
  std::string registered_item() const {
    const auto items = host.items(10s);
    // Two or more items also give an empty string, so a tray that registered twice fails the
    // callers' check just as one that never did.
    return items.size() == 1 ? items.front() : std::string{};
  }

  // Waits until the watcher has received the signal with these arguments from the item.
  bool panel_received(const std::string& item, const Json& signal) const {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    // Looks at least once, then every 100 ms. A signal travels through another process, so it may
    // be recorded a little after the change that caused it.
    do {
      const auto received = host.signals(item);
      // A failed query gives a value that is no array; it counts as nothing received yet and is
      // tried again.
      if (received.is_array()) {
        for (const auto& entry : received) {
          if (entry == signal) return true;
        }
      }
      std::this_thread::sleep_for(100ms);
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
  }
};

TEST_F(SniTray, RegistersWithTheWatcherInItsNeutralState) {
  host.start_watcher();
  create_tray();
  const auto item = registered_item();
  ASSERT_FALSE(item.empty());

  const auto properties = host.properties(item);
  ASSERT_TRUE(properties.is_object());
  EXPECT_EQ(properties["Id"], "heart-rate-status");
  EXPECT_EQ(properties["Category"], "ApplicationStatus");
  EXPECT_EQ(properties["Title"], "♥ --");
  EXPECT_EQ(properties["XAyatanaLabel"], "♥ --");
  EXPECT_EQ(properties["ToolTip"], tooltip_titled("未连接心率设备"));
  EXPECT_EQ(properties["Status"], "Active");
  EXPECT_EQ(properties["ItemIsMenu"], true);
  EXPECT_EQ(properties["IconPixmap"], panel_pixmap(package::default_window_icon()));

  const auto menu = host.menu(item);
  ASSERT_TRUE(menu.is_array());
  // The order is checked too: showing the main window comes first, hiding the tray second.
  ASSERT_EQ(menu.size(), 2u);
  EXPECT_EQ(menu[0]["label"], "显示主界面");
  EXPECT_EQ(menu[1]["label"], "关闭菜单栏显示");
  EXPECT_EQ(menu[0]["enabled"], true);
  EXPECT_EQ(menu[1]["enabled"], true);
}

// Whether a panel shows the icon, as the tray follows it: no watcher (the first answer), a watcher
// with no host, a host that appears later and a watcher that goes away.
TEST_F(SniTray, KnowsWhenAPanelShowsItAndTellsTheApplication) {
  // The tray comes before any watcher here, so that its first answer is that there is none.
  create_tray();
  auto* tray = shell.find_tray("heart-rate-status");
  ASSERT_NE(tray, nullptr);
  std::mutex heard_mutex;
  std::vector<bool> heard;
  // The listener may be called on another thread than the test's, so `heard` is only touched under
  // heard_mutex.
  tray->on_host_change([&](bool has_host) {
    std::lock_guard lock(heard_mutex);
    heard.push_back(has_host);
  });
  const auto heard_so_far = [&] {
    std::lock_guard lock(heard_mutex);
    return heard;
  };
  // Compares the whole history, not just the latest state, so a repeated or extra notification
  // fails as well. Both the state and the history must match in the same look.
  const auto settles_on = [&](bool has_host, std::vector<bool> expected) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < deadline) {
      if (tray->has_host() == has_host && heard_so_far() == expected) return true;
      std::this_thread::sleep_for(50ms);
    }
    return false;
  };

  // No watcher is an answer too: the first one, heard if the listener came before it.
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (!tray->host_known() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(50ms);
  }
  ASSERT_TRUE(tray->host_known());
  EXPECT_FALSE(tray->has_host());
  {
    std::lock_guard lock(heard_mutex);
    // Whether the first answer came before or after the listener was set is a race, so none or one
    // is right. Clearing the list lets the histories below start from empty.
    EXPECT_LE(heard.size(), 1u);
    heard.clear();
  }
  host.start_watcher(false);
  // The state expected next already holds, so settles_on would return at once. The pause gives a
  // wrong notification time to arrive first.
  std::this_thread::sleep_for(500ms);
  EXPECT_TRUE(settles_on(false, {})) << "a watcher without a host shows nothing";
  host.start_hosting();
  // The expected list grows with each step, since `heard` is not cleared again: host found,
  // watcher gone, watcher back.
  EXPECT_TRUE(settles_on(true, {true}));
  host.stop_watcher();
  EXPECT_TRUE(settles_on(false, {true, false}));
  host.start_watcher();
  EXPECT_TRUE(settles_on(true, {true, false, true}));
}

// The one look a start in the background takes before anything of its own is on the bus: no
// watcher, a watcher without a host, and one with a host.
TEST_F(SniTray, AStartSeesWhetherAPanelShowsTrayItems) {
  using platform::linux_tray::status_notifier_host_present;
  // No tray is created in this test: the check has to find its answer on the bus by itself.
  EXPECT_FALSE(status_notifier_host_present()) << "no watcher";
  host.start_watcher(false);
  EXPECT_FALSE(status_notifier_host_present()) << "a watcher without a host";
  host.start_hosting();
  EXPECT_TRUE(status_notifier_host_present()) << "a watcher with a host";
}

TEST_F(SniTray, UpdatesAndResetsReachThePanel) {
  host.start_watcher();
  create_tray();
  const auto item = registered_item();
  ASSERT_FALSE(item.empty());

  indicator.update_tray_heart_rate(72);
  auto properties = host.properties(item);
  EXPECT_EQ(properties["Title"], "♥ 72");
  EXPECT_EQ(properties["XAyatanaLabel"], "♥ 72");
  EXPECT_EQ(properties["ToolTip"], tooltip_titled("心率 72 bpm"));
  EXPECT_EQ(properties["IconPixmap"], panel_pixmap(displays::render_tray_icon(72)));
  // Only the label signal carries its new text. The others have no arguments, so a panel must read
  // the property again, which is why the properties are checked as well.
  for (const auto& signal : {Json::array({"NewTitle", Json::array()}),
                             Json::array({"XAyatanaNewLabel", Json::array({"♥ 72", ""})}),
                             Json::array({"NewToolTip", Json::array()}),
                             Json::array({"NewIcon", Json::array()})}) {
    EXPECT_TRUE(panel_received(item, signal)) << signal.dump();
  }

  // The reset must bring back the window icon, not leave the number drawn for 72.
  indicator.reset_tray_heart_rate();
  properties = host.properties(item);
  EXPECT_EQ(properties["Title"], "♥ --");
  EXPECT_EQ(properties["ToolTip"], tooltip_titled("未连接心率设备"));
  EXPECT_EQ(properties["IconPixmap"], panel_pixmap(package::default_window_icon()));
}

TEST_F(SniTray, TheMenuHidesTheTrayAndShowingBringsItBack) {
  host.start_watcher();
  create_tray();
  const auto item = registered_item();
  ASSERT_FALSE(item.empty());

  ASSERT_TRUE(host.click(item, "关闭菜单栏显示"));
  // The click so far has only queued an id; this call runs the handler on the test's thread, so
  // the tray is already hidden when the next line asks for its status.
  EXPECT_EQ(shell.deliver_next_click(), "tray-hide-heart-rate");
  // Hiding changes the status and does not withdraw the item: it still answers under the same
  // name, which lets the test show it again below.
  EXPECT_EQ(host.properties(item)["Status"], "Passive");
  EXPECT_TRUE(panel_received(item, Json::array({"NewStatus", Json::array({"Passive"})})));
  EXPECT_EQ(shell.events.payloads_of("tray://visibility"), std::vector<std::string>{"false"});

  const auto shown = indicator.set_tray_heart_rate_visible(true);
  ASSERT_TRUE(shown.ok());
  EXPECT_EQ(host.properties(item)["Status"], "Active");
}

TEST_F(SniTray, ShowMainArrivesAsItsItemId) {
  host.start_watcher();
  create_tray();
  const auto item = registered_item();
  ASSERT_FALSE(item.empty());
  // Added before the click is delivered, so that the handler finds a window to show; the order of
  // the recorded calls counts too.
  auto& main = shell.add_window("main");

  ASSERT_TRUE(host.click(item, "显示主界面"));
  EXPECT_EQ(shell.deliver_next_click(), "tray-show-main");
  EXPECT_EQ(main.calls, (std::vector<std::string>{"show", "unminimize", "set_focus"}));
}

TEST_F(SniTray, RegistersAgainWhenTheWatcherRestarts) {
  host.start_watcher();
  create_tray();
  const auto item = registered_item();
  ASSERT_FALSE(item.empty());

  host.stop_watcher();
  // Changed while no watcher runs. The tray must keep the value itself, so that the new watcher
  // finds 88 and not the title from the first registration.
  indicator.update_tray_heart_rate(88);
  host.start_watcher();
  // The same item string shows that the tray kept its place on the bus instead of opening a new
  // one.
  EXPECT_EQ(registered_item(), item);
  EXPECT_EQ(host.properties(item)["Title"], "♥ 88");
}

TEST_F(SniTray, RunsWithoutAWatcherAndRegistersWhenOneAppears) {
  create_tray();
  indicator.update_tray_heart_rate(64);
  indicator.reset_tray_heart_rate();
  // With a bus but no watcher, hiding and showing still succeed; they fail only without a bus, as
  // tested further down.
  EXPECT_TRUE(indicator.set_tray_heart_rate_visible(false).ok());
  EXPECT_TRUE(indicator.set_tray_heart_rate_visible(true).ok());

  host.start_watcher();
  const auto item = registered_item();
  ASSERT_FALSE(item.empty());
  EXPECT_EQ(host.properties(item)["Title"], "♥ --");
}

// Any client of the session bus may ask for the menu with a recursion depth of its choosing:
// -1 is the whole tree, and so is every other negative depth, however large.
TEST_F(SniTray, TheMenuLayoutAnswersEveryRecursionDepth) {
  host.start_watcher();
  create_tray();
  const auto item = registered_item();
  ASSERT_FALSE(item.empty());
  const auto connection = sdbus::createSessionBusConnection();
  // The item is a bus name followed by an object path, so the part before the first slash is the
  // name to call: "a.b/c" gives "a.b".
  const auto menu = sdbus::createProxy(*connection, item.substr(0, item.find('/')),
                                       platform::linux_tray::DbusMenu::object_path);
  constexpr auto lowest = std::numeric_limits<std::int32_t>::min();
  constexpr auto highest = std::numeric_limits<std::int32_t>::max();
  // Depth 0 is the root alone, without children; 1 already reaches both entries of this flat menu,
  // so the highest depth finds no more. The lowest value has no positive counterpart in 32 bits:
  // code that negated it or counted down from it would overflow.
  const std::pair<std::int32_t, std::size_t> depths_and_children[] = {
      {lowest, 2}, {lowest + 1, 2}, {-2, 2}, {-1, 2}, {0, 0}, {1, 2}, {highest, 2}};
  for (const auto& [depth, children] : depths_and_children) {
    std::uint32_t revision = 0;
    platform::linux_tray::DbusMenu::LayoutNode root;
    menu->callMethod("GetLayout")
        .onInterface("com.canonical.dbusmenu")
        .withArguments(std::int32_t{0}, depth, std::vector<std::string>{})
        .storeResultsTo(revision, root);
    // The third field of a layout node is its list of children.
    EXPECT_EQ(root.get<2>().size(), children) << depth;
  }
}

// A session without a bus: the tray takes its look and the application goes on, but the icon
// shows nowhere, so showing or hiding it fails and it never counts as visible.
TEST(SniTrayWithoutSessionBus, WorksTowardsTheApplicationButCannotBeShown) {
  // Copied into a string because the setenv below may invalidate the pointer getenv returned. The
  // variable has to be set when the test starts.
  const std::string bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/vantrel-test-bus", 1);
  // The tray and the host check both run while the address leads nowhere. It is put back before
  // the first assertion, so a failure can't leave later tests without their bus.
  auto tray = platform::linux_tray::create_status_notifier_tray(
      {.id = "heart-rate-status", .title = "♥ --"}, [](const std::string&) {});
  const bool panel_seen = platform::linux_tray::status_notifier_host_present();
  ::setenv("DBUS_SESSION_BUS_ADDRESS", bus.c_str(), 1);
  EXPECT_FALSE(panel_seen);
  ASSERT_TRUE(tray.ok());
  // The setters succeed without a bus; only visibility reports the failure.
  EXPECT_TRUE((*tray)->set_title("♥ 72").ok());
  EXPECT_TRUE((*tray)->set_tooltip("心率 72 bpm").ok());
  EXPECT_TRUE((*tray)->set_icon(displays::render_tray_icon(72)).ok());
  EXPECT_FALSE((*tray)->is_visible());
  EXPECT_FALSE((*tray)->has_host());
  for (const bool visible : {true, false}) {
    const auto shown = (*tray)->set_visible(visible);
    ASSERT_FALSE(shown.ok());
    // rfind with position 0 tests for a prefix; the text after it is left open.
    EXPECT_EQ(shown.error().message.rfind("no session bus for the tray: ", 0), 0u)
        << shown.error().message;
  }
}

// A session bus that ends under a running tray (the session is closing) silences the tray; the
// application goes on.
TEST(SniTrayWhenTheSessionBusGoesAway, KeepsTheApplicationRunning) {
  const std::string bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  char folder[] = "/tmp/vantrel-lost-bus-XXXXXX";
  ASSERT_NE(::mkdtemp(folder), nullptr);
  // The daemon forks once it is ready and prints its address and process id to the pipe. The
  // pipe's own process then ends, so pclose returns while the bus goes on running.
  const std::string start = std::string{"dbus-daemon --session --address=unix:dir="} + folder +
                            " --fork --print-address=1 --print-pid=1";
  FILE* daemon = ::popen(start.c_str(), "r");
  ASSERT_NE(daemon, nullptr);
  char address[512] = {};
  int pid = 0;
  // The width 511 leaves room for the terminating null in the 512 bytes. Both fields are needed:
  // one to connect the tray, the other to end the daemon.
  ASSERT_EQ(std::fscanf(daemon, "%511s %d", address, &pid), 2);
  ::pclose(daemon);

  ::setenv("DBUS_SESSION_BUS_ADDRESS", address, 1);
  // Created while the variable names the private bus, so that ending it touches neither the
  // session's real bus nor the other tests.
  auto tray = platform::linux_tray::create_status_notifier_tray(
      {.id = "heart-rate-status", .title = "♥ --"}, [](const std::string&) {});
  ::setenv("DBUS_SESSION_BUS_ADDRESS", bus.c_str(), 1);
  ASSERT_TRUE(tray.ok());

  ::kill(pid, SIGTERM);
  // Gives the tray time to notice the lost connection before it is used again.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  (void)(*tray)->set_title("♥ 72");
  (void)(*tray)->set_visible(false);
  // Destroyed here rather than at the end of the scope, so that a crash or hang while closing the
  // dead connection comes before the success message.
  tray->reset();
  SUCCEED() << "the process outlived its session bus";
}

TEST(SniTrayIcon, PixelsThatDoNotFitTheSizeAreRefused) {
  auto tray = platform::linux_tray::create_status_notifier_tray({.id = "heart-rate-status"},
                                                                [](const std::string&) {});
  ASSERT_TRUE(tray.ok());
  // 64 * 64 pixels of 4 bytes need 16384 bytes, not 100. An image of 0 by 0 needs none, so empty
  // pixels fit it and are accepted.
  EXPECT_FALSE((*tray)->set_icon({64, 64, std::vector<std::uint8_t>(100)}).ok());
  EXPECT_TRUE((*tray)->set_icon({0, 0, {}}).ok());

  // The same check holds at creation: 2 * 2 * 4 = 16 bytes are needed and 3 given, and then there
  // is no tray at all.
  const auto refused = platform::linux_tray::create_status_notifier_tray(
      {.id = "heart-rate-status", .icon = shell::RgbaImage{2, 2, {1, 2, 3}}},
      [](const std::string&) {});
  EXPECT_FALSE(refused.ok());
}

}  // namespace
}  // namespace vantrel::testing
