#include "platform/linux/tray/status_notifier_tray.hpp"

#include <sdbus-c++/IConnection.h>
#include <unistd.h>

#include <atomic>
#include <exception>
#include <thread>
#include <utility>

#include "platform/linux/tray/dbus_errors.hpp"
#include "platform/linux/tray/dbus_menu.hpp"
#include "platform/linux/tray/host_watch.hpp"
#include "platform/linux/tray/icon_pixmap.hpp"
#include "platform/linux/tray/status_notifier_item.hpp"
#include "platform/linux/tray/watcher_registration.hpp"

namespace vantrel::platform::linux_tray {
namespace {

// The bus name watchers expect of an item: the process id and a count, so that several items
// of one process never collide.
std::string next_item_service() {
  static std::atomic<unsigned> count{0};
  return "org.kde.StatusNotifierItem-" + std::to_string(::getpid()) + "-" +
         std::to_string(++count);
}

// The item while it is on the session bus: its own connection and loop thread, the menu and item
// objects, its registration with the watcher and the watch on the panel. Members are released in
// reverse order, the connection last.
class ItemOnSessionBus {
public:
  // Throws the library's error when the bus or the name cannot be had.
  ItemOnSessionBus(const shell::TraySpec& spec, IconPixmaps icon,
                   std::function<void(const std::string& item_id)> on_menu_item)
      : connection_(sdbus::createSessionBusConnection()),
        menu_(*connection_, spec.menu, std::move(on_menu_item)),
        item_(*connection_, spec, std::move(icon), DbusMenu::object_path),
        registration_(*connection_, service_),
        host_watch_(*connection_) {
    connection_->requestName(service_);
    loop_ = std::thread([this] { run_loop(); });
    registration_.register_item();
    host_watch_.ask();
  }

  ItemOnSessionBus(const ItemOnSessionBus&) = delete;
  ItemOnSessionBus& operator=(const ItemOnSessionBus&) = delete;

  // The loop thread stops first, so no menu click or property read runs during teardown.
  ~ItemOnSessionBus() {
    try {
      connection_->leaveEventLoop();
    } catch (const std::exception&) {
      // The loop is gone already; nothing is left to stop.
    }
    loop_.join();
  }

  StatusNotifierItem& item() { return item_; }
  HostWatch& host_watch() { return host_watch_; }

private:
  // Our own loop rather than the library's: when the session bus goes away the loop throws, and
  // that must silence the tray, not end the process.
  void run_loop() noexcept {
    try {
      connection_->enterEventLoop();
    } catch (...) {
    }
  }

  const std::string service_ = next_item_service();
  std::unique_ptr<sdbus::IConnection> connection_;
  DbusMenu menu_;
  StatusNotifierItem item_;
  WatcherRegistration registration_;
  HostWatch host_watch_;
  std::thread loop_;
};

class StatusNotifierTray final : public shell::TrayIcon {
public:
  // on_bus: null when there is no session bus, and `unavailable` says why; the icon then takes
  // its look quietly, but showing or hiding what no panel can see fails.
  StatusNotifierTray(std::unique_ptr<ItemOnSessionBus> on_bus, std::string unavailable)
      : on_bus_(std::move(on_bus)), unavailable_(std::move(unavailable)) {}

  Result<Done> set_title(const std::string& title) override {
    return on_bus_ ? on_bus_->item().set_title(title) : Done{};
  }

  Result<Done> set_tooltip(const std::string& tooltip) override {
    return on_bus_ ? on_bus_->item().set_tooltip(tooltip) : Done{};
  }

  Result<Done> set_icon(const shell::RgbaImage& icon) override {
    auto pixmaps = to_icon_pixmaps(icon);
    if (!pixmaps) return std::move(pixmaps).error();
    return on_bus_ ? on_bus_->item().set_icon(std::move(pixmaps).value()) : Done{};
  }

  Result<Done> set_visible(bool visible) override {
    if (!on_bus_) return Error{unavailable_};
    auto changed = on_bus_->item().set_visible(visible);
    if (changed) visible_ = visible;
    return changed;
  }

  bool is_visible() const override { return on_bus_ != nullptr && visible_; }

  bool has_host() const override {
    return on_bus_ != nullptr && on_bus_->host_watch().has_host();
  }

  // Without a session bus no panel can ever show the icon: that is the answer.
  bool host_known() const override { return on_bus_ == nullptr || on_bus_->host_watch().answered(); }

  // Without a session bus no panel can ever show the icon: nothing to hear.
  void on_host_change(std::function<void(bool has_host)> listener) override {
    if (on_bus_) on_bus_->host_watch().on_change(std::move(listener));
  }

private:
  std::unique_ptr<ItemOnSessionBus> on_bus_;
  const std::string unavailable_;
  std::atomic<bool> visible_{true};
};

}  // namespace

Result<std::unique_ptr<shell::TrayIcon>> create_status_notifier_tray(
    const shell::TraySpec& spec, std::function<void(const std::string& item_id)> on_menu_item) {
  Result<IconPixmaps> icon = spec.icon ? to_icon_pixmaps(*spec.icon) : IconPixmaps{};
  if (!icon) return std::move(icon).error();

  std::unique_ptr<ItemOnSessionBus> on_bus;
  std::string unavailable;
  try {
    on_bus = std::make_unique<ItemOnSessionBus>(spec, std::move(icon).value(),
                                                std::move(on_menu_item));
  } catch (const std::exception& failure) {
    // No session bus (or no name on it): the application runs on without a visible tray.
    unavailable = std::string{"no session bus for the tray: "} + failure.what();
  }
  return std::unique_ptr<shell::TrayIcon>{
      std::make_unique<StatusNotifierTray>(std::move(on_bus), std::move(unavailable))};
}

}  // namespace vantrel::platform::linux_tray
