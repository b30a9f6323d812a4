#pragma once

#include <sdbus-c++/IConnection.h>
#include <sdbus-c++/IObject.h>

#include <memory>
#include <mutex>
#include <string>

#include "core/result.hpp"
#include "platform/linux/tray/icon_pixmap.hpp"
#include "shell/tray.hpp"

namespace vantrel::platform::linux_tray {

// The org.kde.StatusNotifierItem object at /StatusNotifierItem: what panels read (title, tooltip,
// pixmap, status, label) and the signals that tell them to read again.
//
// Setters run on the application's threads and the property getters on the connection's loop
// thread. The look sits behind its own short lock that is never held while a signal goes out, so
// the loop thread answering a property read can never wait on a thread that is sending.
class StatusNotifierItem {
public:
  static constexpr const char* object_path = "/StatusNotifierItem";

  // Exports the object on the connection; throws the library's error when that fails.
  StatusNotifierItem(sdbus::IConnection& connection, const shell::TraySpec& spec,
                     IconPixmaps icon, const std::string& menu_path);
  StatusNotifierItem(const StatusNotifierItem&) = delete;
  StatusNotifierItem& operator=(const StatusNotifierItem&) = delete;

  Result<Done> set_title(const std::string& title);
  Result<Done> set_tooltip(const std::string& tooltip);
  Result<Done> set_icon(IconPixmaps icon);
  Result<Done> set_visible(bool visible);

private:
  struct Look {
    std::string title;
    std::string tooltip;
    IconPixmaps icon;
    bool active = true;
  };

  void register_properties(const shell::TraySpec& spec, const std::string& menu_path);
  void register_signals();
  template <typename Read>
  auto read(Read&& read_look) const;
  // Applies a change to the look, then sends the signals that announce it, one change at a time.
  template <typename Change, typename Announce>
  Result<Done> change(Change&& change_look, Announce&& announce);
  void emit(const char* signal_name);

  mutable std::mutex look_mutex_;
  Look look_;
  std::mutex change_mutex_;
  std::unique_ptr<sdbus::IObject> object_;
};

}  // namespace vantrel::platform::linux_tray
