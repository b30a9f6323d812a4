#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "core/json.hpp"

namespace vantrel::testing {

// The simulated tray host (tools/tray_host) seen from a test: a watcher process that can be
// started and stopped, and one-shot queries against the item it recorded.
class TrayHost {
public:
  TrayHost() = default;
  TrayHost(const TrayHost&) = delete;
  TrayHost& operator=(const TrayHost&) = delete;
  ~TrayHost();

  // Starts the watcher and returns once it owns its name on the bus. Without `hosting` no panel
  // shows items until start_hosting().
  void start_watcher(bool hosting = true);
  void start_hosting() const;
  void stop_watcher();

  // The registered items; waits up to `wait` for the first one.
  std::vector<std::string> items(std::chrono::seconds wait = std::chrono::seconds{0}) const;
  Json properties(const std::string& item) const;
  Json menu(const std::string& item) const;
  bool click(const std::string& item, const std::string& label) const;
  // The item's signals the watcher received, as [name, [arguments]] pairs.
  Json signals(const std::string& item) const;

private:
  struct Outcome {
    int exit_status = -1;
    std::string output;
  };
  static Outcome run(const std::vector<std::string>& arguments);
  static Json run_for_json(const std::vector<std::string>& arguments);

  std::optional<pid_t> watcher_;
};

}  // namespace vantrel::testing
