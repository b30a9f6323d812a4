#pragma once

#include <vector>

#include "core/command.hpp"
#include "core/event_sink.hpp"
#include "core/result.hpp"
#include "displays/floating_window_kinds.hpp"
#include "shell/shell.hpp"

namespace vantrel::displays {

// The floating heart-rate card and its style settings panel: built once (again only after the
// user closed one), then only shown and hidden. UI thread only.
class FloatingWindows {
public:
  FloatingWindows(shell::Shell& shell, EventSink& events);

  Result<Done> create_floating_window(bool visible);
  Result<Done> create_floating_settings_window(bool visible);
  Result<bool> set_floating_window_visible(bool visible);
  Result<bool> set_floating_settings_window_visible(bool visible);
  // Whether the floating card is shown now; a closed window, or one that cannot say, is not.
  bool is_floating_window_visible() const;

private:
  Result<shell::Window*> build(FloatingWindowKind kind, bool visible, const char* failure_prefix);
  void log_built_visibility(const FloatingWindowKind& kind, shell::Window& window);
  Result<Done> show_existing(const FloatingWindowKind& kind, shell::Window& window,
                             const char* failure_prefix);

  shell::Shell& shell_;
  EventSink& events_;
};

// "set_floating_window_visible" and "set_floating_settings_window_visible" (visible): show or
// hide the card and its settings panel; each answers the visibility now in force.
std::vector<Command> floating_window_commands(FloatingWindows& windows);

}  // namespace vantrel::displays
