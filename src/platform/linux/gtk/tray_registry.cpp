/*
 * Keeps tray icons in a map that owns them and hands out plain pointers. Nothing here erases an
 * entry, so a found pointer lasts as long as the registry. The mutex guards the map alone; the
 * factory runs without it.
 */
#include "platform/linux/gtk/tray_registry.hpp"

#include <utility>

namespace vantrel::platform {

TrayRegistry::TrayRegistry(TrayFactory factory) : factory_(std::move(factory)) {}

Result<shell::TrayIcon*> TrayRegistry::create(
    const shell::TraySpec& spec, std::function<void(const std::string& item_id)> on_menu_item) {
  if (find(spec.id) != nullptr) return Error{"a tray icon " + spec.id + " already exists"};
  if (!factory_) return Error{"this platform has no tray"};
  auto tray = factory_(spec, std::move(on_menu_item));
  if (!tray) return std::move(tray).error();
  // Read before the move below empties `tray`.
  shell::TrayIcon* raw = tray->get();
  std::lock_guard lock(mutex_);
  trays_.emplace(spec.id, std::move(*tray));
  return raw;
}

shell::TrayIcon* TrayRegistry::find(std::string_view id) const {
  std::lock_guard lock(mutex_);
  const auto found = trays_.find(id);
  return found == trays_.end() ? nullptr : found->second.get();
}

}  // namespace vantrel::platform
