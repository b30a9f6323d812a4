/*
 * Answers a panel's D-Bus calls about the tray menu from a fixed item list. The constructor binds
 * each call to a handler and then exports the object; from then on the connection's loop runs the
 * handlers. Layout and property calls check the id and end in properties_of, which builds the
 * values afresh on each call. Event and EventGroup both go through handle_event, which turns a
 * click into on_click_ with the item's own id. Because the items are const after construction, the
 * handlers share them without a lock.
 */
#include "platform/linux/tray/dbus_menu.hpp"

#include <algorithm>
#include <iterator>
#include <tuple>
#include <utility>

namespace vantrel::platform::linux_tray {
namespace {

constexpr const char* menu_interface = "com.canonical.dbusmenu";
constexpr std::int32_t root_id = 0;
constexpr std::uint32_t layout_revision = 1;

using EventRecord = sdbus::Struct<std::int32_t, std::string, sdbus::Variant, std::uint32_t>;
using IdProperties = sdbus::Struct<std::int32_t, DbusMenu::ItemProperties>;

// dbusmenu reads a single underscore as the access-key marker; ours are plain text.
std::string menu_label(const std::string& text) {
  // The specification's escape for a literal underscore is two of them, so "save_as" goes out as
  // "save__as" and the panel draws "save_as" with no access key.
  std::string label;
  for (const char c : text) {
    label += c;
    if (c == '_') label += '_';
  }
  return label;
}

// Thrown from inside a method handler, this reaches the caller as an error reply; it does not end
// the loop.
sdbus::Error unknown_item(std::int32_t id) {
  return sdbus::Error{"org.freedesktop.DBus.Error.InvalidArgs",
                      "no menu item " + std::to_string(id)};
}

}  // namespace

// The handlers capture this, so the object must stay at one address for as long as it is exported;
// the deleted copy operations keep it so. items_ and on_click_ are set before object_ exists, and
// being declared first they also outlive it.
DbusMenu::DbusMenu(sdbus::IConnection& connection, std::vector<shell::MenuItemSpec> items,
                   std::function<void(const std::string& item_id)> on_click)
    : items_(std::move(items)),
      on_click_(std::move(on_click)),
      object_(sdbus::createObject(connection, object_path)) {
  register_methods();
  object_->registerProperty("Version").onInterface(menu_interface).withGetter([] {
    return std::uint32_t{3};
  });
  object_->registerProperty("TextDirection").onInterface(menu_interface).withGetter([] {
    return std::string{"ltr"};
  });
  object_->registerProperty("Status").onInterface(menu_interface).withGetter([] {
    return std::string{"normal"};
  });
  object_->registerProperty("IconThemePath").onInterface(menu_interface).withGetter([] {
    return std::vector<std::string>{};
  });
  // Exporting happens here, so every method and property has to be registered above this call.
  object_->finishRegistration();
}

// With three items the ids 1, 2 and 3 pass, while 0, 4 and negative ids fail. The first test keeps
// the root out and means the cast only ever sees a positive number.
bool DbusMenu::is_item(std::int32_t id) const {
  return id > root_id && static_cast<std::size_t>(id) <= items_.size();
}

// The caller must have checked that id is the root or an item: the index id - 1 is used without a
// bounds check.
DbusMenu::ItemProperties DbusMenu::properties_of(std::int32_t id,
                                                 const std::vector<std::string>& wanted) const {
  ItemProperties all;
  if (id == root_id) {
    all["children-display"] = sdbus::Variant{std::string{"submenu"}};
  } else {
    const auto& item = items_[static_cast<std::size_t>(id) - 1];
    all["type"] = sdbus::Variant{std::string{"standard"}};
    all["label"] = sdbus::Variant{menu_label(item.text)};
    all["enabled"] = sdbus::Variant{item.enabled};
    all["visible"] = sdbus::Variant{true};
  }
  // An empty list of names asks for everything. Otherwise names the node lacks are ignored, so the
  // result can be empty.
  if (wanted.empty()) return all;
  std::erase_if(all, [&](const auto& entry) {
    return std::find(wanted.begin(), wanted.end(), entry.first) == wanted.end();
  });
  return all;
}

// Depth -1 means the whole tree, 0 the node alone. Any client of the bus picks the depth, so
// every negative one counts as the whole tree and is never counted down.
DbusMenu::LayoutNode DbusMenu::layout_of(std::int32_t id, std::int32_t depth,
                                         const std::vector<std::string>& wanted) const {
  std::vector<sdbus::Variant> children;
  if (id == root_id && depth != 0) {
    // A depth of 2 becomes 1 for the children, and -1 stays -1.
    const std::int32_t below = depth < 0 ? -1 : depth - 1;
    // Ids run without gaps from 1, so the first one that is not an item ends the loop. Items have
    // no children of their own, which keeps the recursion at one level below the root.
    for (std::int32_t child = 1; is_item(child); ++child) {
      children.emplace_back(layout_of(child, below, wanted));
    }
  }
  return LayoutNode{id, properties_of(id, wanted), std::move(children)};
}

// The result only says whether the id is known. The root, a disabled item and events other than a
// click all give true though nothing happens, so callers do not report them as errors.
bool DbusMenu::handle_event(std::int32_t id, const std::string& event_id) {
  if (!is_item(id)) return id == root_id;
  const auto& item = items_[static_cast<std::size_t>(id) - 1];
  // Only a click acts; hover, open and close are the panel's business.
  if (event_id != "clicked" || !item.enabled) return true;
  // The item's own string id goes to the callback, not the number the panel uses, which is just
  // its position in the list.
  try {
    on_click_(item.id);
  } catch (...) {
    // Nothing may escape into the D-Bus loop; the click is simply lost.
  }
  return true;
}

void DbusMenu::register_methods() {
  object_->registerMethod("GetLayout")
      .onInterface(menu_interface)
      .withInputParamNames("parentId", "recursionDepth", "propertyNames")
      .withOutputParamNames("revision", "layout")
      .implementedAs([this](std::int32_t parent, std::int32_t depth,
                            const std::vector<std::string>& wanted) {
        // layout_of does not check the id itself, so an unknown parent has to be turned away here,
        // before properties_of would index past the items.
        if (parent != root_id && !is_item(parent)) throw unknown_item(parent);
        return std::make_tuple(layout_revision, layout_of(parent, depth, wanted));
      });

  object_->registerMethod("GetGroupProperties")
      .onInterface(menu_interface)
      .withInputParamNames("ids", "propertyNames")
      .withOutputParamNames("properties")
      .implementedAs([this](const std::vector<std::int32_t>& ids,
                            const std::vector<std::string>& wanted) {
        std::vector<IdProperties> found;
        for (const auto id : ids) {
          // Unknown ids are left out of the answer instead of failing the whole group, so the
          // reply can be shorter than the request.
          if (id == root_id || is_item(id)) found.emplace_back(id, properties_of(id, wanted));
        }
        return found;
      });

  object_->registerMethod("GetProperty")
      .onInterface(menu_interface)
      .withInputParamNames("id", "name")
      .withOutputParamNames("value")
      .implementedAs([this](std::int32_t id, const std::string& name) {
        if (id != root_id && !is_item(id)) throw unknown_item(id);
        // Filtering by one name leaves one entry or none. Asking the root for "label" leaves none
        // and ends in the error below; otherwise the first entry is the answer.
        auto properties = properties_of(id, {name});
        if (properties.empty()) {
          throw sdbus::Error{"org.freedesktop.DBus.Error.InvalidArgs", "no property " + name};
        }
        return properties.begin()->second;
      });

  object_->registerMethod("Event")
      .onInterface(menu_interface)
      .withInputParamNames("id", "eventId", "data", "timestamp")
      .implementedAs([this](std::int32_t id, const std::string& event_id, const sdbus::Variant&,
                            std::uint32_t) {
        if (!handle_event(id, event_id)) throw unknown_item(id);
      });

  object_->registerMethod("EventGroup")
      .onInterface(menu_interface)
      .withInputParamNames("events")
      .withOutputParamNames("idErrors")
      .implementedAs([this](const std::vector<EventRecord>& events) {
        // One unknown id does not stop the rest. With three items, events for ids 2 and 9 handle
        // the first and return 9 as the only error.
        std::vector<std::int32_t> unknown;
        for (const auto& event : events) {
          const auto id = event.get<0>();
          if (!handle_event(id, event.get<1>())) unknown.push_back(id);
        }
        return unknown;
      });

  // The items never change, so the panel never needs to refresh them before showing.
  object_->registerMethod("AboutToShow")
      .onInterface(menu_interface)
      .withInputParamNames("id")
      .withOutputParamNames("needUpdate")
      .implementedAs([](std::int32_t) { return false; });

  object_->registerMethod("AboutToShowGroup")
      .onInterface(menu_interface)
      .withInputParamNames("ids")
      .withOutputParamNames("updatesNeeded", "idErrors")
      .implementedAs([this](const std::vector<std::int32_t>& ids) {
        // No id ever needs an update, so the first list stays empty and only the ids that are
        // neither root nor item are reported.
        std::vector<std::int32_t> unknown;
        std::copy_if(ids.begin(), ids.end(), std::back_inserter(unknown),
                     [this](std::int32_t id) { return id != root_id && !is_item(id); });
        return std::make_tuple(std::vector<std::int32_t>{}, unknown);
      });
}

}  // namespace vantrel::platform::linux_tray
