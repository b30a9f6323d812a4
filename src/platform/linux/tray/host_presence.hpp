#pragma once

namespace vantrel::platform::linux_tray {

// Whether a panel shows tray items now: a StatusNotifierWatcher on the session bus that reports
// a registered host. No session bus, no watcher or no answer all mean no.
bool status_notifier_host_present() noexcept;

}  // namespace vantrel::platform::linux_tray
