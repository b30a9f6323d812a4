#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "core/result.hpp"
#include "shell/tray.hpp"

namespace vantrel::platform {

// Builds the platform tray for a spec; the callback reports menu clicks from any thread.
using TrayFactory = std::function<Result<std::unique_ptr<shell::TrayIcon>>(
    const shell::TraySpec&, std::function<void(const std::string& item_id)> on_menu_item)>;

// The tray icons by id, each built by the platform's tray factory and kept until the registry
// goes. Bluetooth tasks look an icon up from their own threads, so every call is safe from any
// thread.
class TrayRegistry {
public:
  explicit TrayRegistry(TrayFactory factory);
  TrayRegistry(const TrayRegistry&) = delete;
  TrayRegistry& operator=(const TrayRegistry&) = delete;

  // Fails when the id is taken, when there is no factory, or with the factory's own failure.
  Result<shell::TrayIcon*> create(const shell::TraySpec& spec,
                                  std::function<void(const std::string& item_id)> on_menu_item);
  shell::TrayIcon* find(std::string_view id) const;

private:
  const TrayFactory factory_;
  mutable std::mutex mutex_;
  std::map<std::string, std::unique_ptr<shell::TrayIcon>, std::less<>> trays_;
};

}  // namespace vantrel::platform
