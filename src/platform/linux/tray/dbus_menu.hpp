#pragma once

#include <sdbus-c++/IConnection.h>
#include <sdbus-c++/IObject.h>
#include <sdbus-c++/Types.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "shell/tray.hpp"

namespace vantrel::platform::linux_tray {

// The item's menu as a com.canonical.dbusmenu object at /MenuBar: a root (id 0) holding the
// tray's items as ids 1, 2, ... in their order. The menu never changes after it is built, so it
// keeps one layout revision and sends no update signals.
class DbusMenu {
public:
  static constexpr const char* object_path = "/MenuBar";

  using ItemProperties = std::map<std::string, sdbus::Variant>;
  // (id, properties, children): the layout node, recursive through its variant children.
  using LayoutNode = sdbus::Struct<std::int32_t, ItemProperties, std::vector<sdbus::Variant>>;

  // on_click receives the clicked item's own id; it runs on the connection's loop thread and
  // anything it throws is dropped there. Throws the library's error when exporting fails.
  DbusMenu(sdbus::IConnection& connection, std::vector<shell::MenuItemSpec> items,
           std::function<void(const std::string& item_id)> on_click);
  DbusMenu(const DbusMenu&) = delete;
  DbusMenu& operator=(const DbusMenu&) = delete;

private:
  bool is_item(std::int32_t id) const;
  ItemProperties properties_of(std::int32_t id, const std::vector<std::string>& wanted) const;
  LayoutNode layout_of(std::int32_t id, std::int32_t depth,
                       const std::vector<std::string>& wanted) const;
  // Handles one event; false when the id is not one of ours.
  bool handle_event(std::int32_t id, const std::string& event_id);
  void register_methods();

  const std::vector<shell::MenuItemSpec> items_;
  const std::function<void(const std::string& item_id)> on_click_;
  std::unique_ptr<sdbus::IObject> object_;
};

}  // namespace vantrel::platform::linux_tray
