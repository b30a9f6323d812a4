/*
 * Serves the tray item's properties from one shared Look and announces changes to it. Getters copy
 * a value out through read, under look_mutex_. Each setter goes through change, which updates the
 * Look first and sends the matching signal after, so a panel that reads again on hearing the
 * signal finds the new value. Properties and signals must all be registered before the
 * constructor's finishRegistration exports the object.
 */
#include "platform/linux/tray/status_notifier_item.hpp"

#include <sdbus-c++/Types.h>

#include <utility>

#include "platform/linux/tray/dbus_errors.hpp"

namespace vantrel::platform::linux_tray {
namespace {

constexpr const char* item_interface = "org.kde.StatusNotifierItem";

// ToolTip: icon name, icon pixmaps, title, description. The text goes in the title; panels show
// it as the tooltip's heading and we have nothing to add below it.
using ToolTip = sdbus::Struct<std::string, IconPixmaps, std::string, std::string>;

// A hidden item stays exported and registered; only its status turns to "Passive", and leaving it
// out of view is up to the panel.
std::string status_of(bool active) { return active ? "Active" : "Passive"; }

}  // namespace

// The item starts out active. look_ is filled before the object exists, so the first property read
// already finds the full look.
StatusNotifierItem::StatusNotifierItem(sdbus::IConnection& connection,
                                       const shell::TraySpec& spec, IconPixmaps icon,
                                       const std::string& menu_path)
    : look_{spec.title, spec.tooltip, std::move(icon), true},
      object_(sdbus::createObject(connection, object_path)) {
  register_properties(spec, menu_path);
  register_signals();
  object_->finishRegistration();
}

// The return type is plain auto, so the value is copied out before the lock is released and no
// reference to look_ escapes. read_look runs under the lock and must not call read or change, as
// the mutex is not recursive.
template <typename Read>
auto StatusNotifierItem::read(Read&& read_look) const {
  std::lock_guard lock(look_mutex_);
  return read_look(look_);
}

void StatusNotifierItem::register_properties(const shell::TraySpec& spec,
                                             const std::string& menu_path) {
  // Each registration must be one full expression: the registrator keeps a reference to the
  // property name and registers when it is destroyed.
  object_->registerProperty("Category").onInterface(item_interface).withGetter([] {
    return std::string{"ApplicationStatus"};
  });
  // The id is captured by value because the getter runs long after the constructor's spec
  // reference may have ended. It is fixed for the item's life, so it needs no lock, and the same
  // goes for the menu flag and path below.
  object_->registerProperty("Id").onInterface(item_interface).withGetter([id = spec.id] {
    return id;
  });
  object_->registerProperty("Title").onInterface(item_interface).withGetter([this] {
    return read([](const Look& look) { return look.title; });
  });
  object_->registerProperty("Status").onInterface(item_interface).withGetter([this] {
    return read([](const Look& look) { return status_of(look.active); });
  });
  // No themed icon: panels draw the pixmap.
  object_->registerProperty("IconName").onInterface(item_interface).withGetter([] {
    return std::string{};
  });
  object_->registerProperty("IconPixmap").onInterface(item_interface).withGetter([this] {
    return read([](const Look& look) { return look.icon; });
  });
  // The two empty fields are the tooltip's own icon name and pixmaps, so the tooltip brings no
  // picture of its own.
  object_->registerProperty("ToolTip").onInterface(item_interface).withGetter([this] {
    return read([](const Look& look) {
      return ToolTip{std::string{}, IconPixmaps{}, look.tooltip, std::string{}};
    });
  });
  // True: a primary click opens the menu as well, and the item has no action of its own.
  object_->registerProperty("ItemIsMenu")
      .onInterface(item_interface)
      .withGetter([is_menu = spec.menu_on_left_click] { return is_menu; });
  object_->registerProperty("Menu").onInterface(item_interface).withGetter(
      [path = sdbus::ObjectPath{menu_path}] { return path; });
  // Panels that can show text beside the icon show this label: the title.
  object_->registerProperty("XAyatanaLabel").onInterface(item_interface).withGetter([this] {
    return read([](const Look& look) { return look.title; });
  });
  object_->registerProperty("XAyatanaLabelGuide").onInterface(item_interface).withGetter([] {
    return std::string{};
  });
}

void StatusNotifierItem::register_signals() {
  // These three carry no arguments: they only say that something changed, and the panel has to
  // read the property for the new value. The two signals below carry theirs.
  for (const char* name : {"NewTitle", "NewIcon", "NewToolTip"}) {
    object_->registerSignal(name).onInterface(item_interface);
  }
  object_->registerSignal("NewStatus").onInterface(item_interface).withParameters<std::string>(
      "status");
  object_->registerSignal("XAyatanaNewLabel")
      .onInterface(item_interface)
      .withParameters<std::string, std::string>("label", "guide");
}

// change_mutex_ is held through both steps so that signals leave in the order of the changes.
// Without it, two threads setting "a" then "b" could send the label "a" last while the look holds
// "b". Only look_mutex_ is released in between.
template <typename Change, typename Announce>
Result<Done> StatusNotifierItem::change(Change&& change_look, Announce&& announce) {
  std::lock_guard serialised(change_mutex_);
  {
    std::lock_guard lock(look_mutex_);
    change_look(look_);
  }
  // When sending fails the caller gets an error, but the look keeps the new value and later
  // property reads return it.
  return guarded(announce);
}

// Only for signals registered without parameters; the others build their message by hand to add
// the values.
void StatusNotifierItem::emit(const char* signal_name) {
  auto signal = object_->createSignal(item_interface, signal_name);
  object_->emitSignal(signal);
}

Result<Done> StatusNotifierItem::set_title(const std::string& title) {
  return change([&](Look& look) { look.title = title; },
                [&] {
                  // The title is also served as the label, so one change needs two signals. If the
                  // first fails to send, guarded ends the step and the second is not sent.
                  emit("NewTitle");
                  auto label = object_->createSignal(item_interface, "XAyatanaNewLabel");
                  label << title << std::string{};
                  object_->emitSignal(label);
                });
}

Result<Done> StatusNotifierItem::set_tooltip(const std::string& tooltip) {
  return change([&](Look& look) { look.tooltip = tooltip; }, [&] { emit("NewToolTip"); });
}

// The pixmaps are moved into the look, which is sound because change runs the function exactly
// once.
Result<Done> StatusNotifierItem::set_icon(IconPixmaps icon) {
  return change([&](Look& look) { look.icon = std::move(icon); }, [&] { emit("NewIcon"); });
}

Result<Done> StatusNotifierItem::set_visible(bool visible) {
  return change([&](Look& look) { look.active = visible; },
                [&] {
                  auto status = object_->createSignal(item_interface, "NewStatus");
                  // The signal uses the same mapping as the Status getter, so what is sent and
                  // what is read agree.
                  status << status_of(visible);
                  object_->emitSignal(status);
                });
}

}  // namespace vantrel::platform::linux_tray
