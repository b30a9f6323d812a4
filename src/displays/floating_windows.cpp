/*
 * Creates, shows and hides the floating card and its settings panel, and offers both as page
 * commands. A command decodes its visible argument and calls the matching setter, which looks the
 * window up by label and then creates, shows or hides it. No window pointer is kept between calls,
 * so a window that has been closed is simply not found and can be built again. Failures that
 * matter come back as an Error with a prefix naming the step, while placement, raising and focus
 * failures are ignored.
 */
#include "displays/floating_windows.hpp"

#include "core/arguments.hpp"
#include "core/command_names.hpp"
#include "core/diagnostics.hpp"
#include "displays/floating_placement.hpp"
#include "package/window_labels.hpp"

namespace vantrel::displays {
namespace {

// Each prefix ends with a colon and a space because prefixed appends the underlying error text
// directly. The result is what the page receives.
constexpr const char* create_floating_failed = "创建悬浮窗失败: ";
constexpr const char* show_floating_failed = "显示悬浮窗失败: ";
constexpr const char* hide_floating_failed = "隐藏悬浮窗失败: ";
constexpr const char* create_settings_failed = "创建悬浮窗设置失败: ";
constexpr const char* show_settings_failed = "显示悬浮窗设置失败: ";
constexpr const char* hide_settings_failed = "隐藏悬浮窗设置失败: ";

// The words double as JSON literals, which lets set_floating_window_visible use them as an event
// payload.
const char* text_of(bool value) { return value ? "true" : "false"; }

void log(const FloatingWindowKind& kind, const std::string& text) {
  write_diagnostic_line(kind.tag + " " + text);
}

Error prefixed(const char* prefix, const Error& error) { return Error{prefix + error.message}; }

void place(shell::Shell& shell, const FloatingWindowKind& kind, shell::Window& window) {
  // When the reference window is missing or cannot be measured there is no position, and the
  // window stays where it is.
  if (const auto position = place_beside_window(shell, kind.reference_label, kind.spec.inner_size)) {
    (void)window.set_position(*position);
  }
}

}  // namespace

FloatingWindows::FloatingWindows(shell::Shell& shell, EventSink& events)
    : shell_(shell), events_(events) {}

// Takes the kind by value because it fills in visibility and the page-load handler on its own
// copy; the caller's kind stays usable for logging afterwards.
Result<shell::Window*> FloatingWindows::build(FloatingWindowKind kind, bool visible,
                                              const char* failure_prefix) {
  const std::string url = window_page_url(kind.spec);
  log(kind, std::string{"creating with url: "} + url + ", visible: " + text_of(visible));
  kind.spec.visible = visible;
  const std::string tag = kind.tag;
  // The tag and label are copied because the local kind is gone once build returns, while the
  // handler may run later. It also holds this, so the FloatingWindows object must outlive the
  // windows it builds.
  kind.spec.on_page_load = [this, tag, label = kind.label](shell::PageLoadEvent event,
                                                           const std::string& page) {
    const bool finished = event == shell::PageLoadEvent::finished;
    write_diagnostic_line(tag + " page load " + (finished ? "finished" : "started") + ": " + page);
    if (finished && label == package::window_label::floating) {
      // Looks the window up when the page has finished, as no window exists yet when the handler
      // is made and it may be gone by the time the handler runs.
      if (shell::Window* window = shell_.find_window(label)) {
        (void)window->evaluate_script(
            "console.info('[floating-window] finished url', window.location.href, 'flag', "
            "window.__HEART_RATE_FLOATING_WINDOW__);");
      }
    }
  };
  auto built = shell_.build_window(kind.spec);
  if (!built) return prefixed(failure_prefix, built.error());
  return built;
}

// Logging is all this does with the reading: a failed one does not fail the creation.
void FloatingWindows::log_built_visibility(const FloatingWindowKind& kind, shell::Window& window) {
  const auto shown = window.is_visible();
  log(kind, shown ? std::string{"built visible: "} + text_of(*shown)
                  : "built visible read failed: " + shown.error().message);
}

Result<Done> FloatingWindows::create_floating_window(bool visible) {
  auto kind = floating_window_kind();
  // An existing window counts as success and is left as it is, so the visible argument has no
  // effect on it.
  if (shell_.find_window(kind.label) != nullptr) {
    log(kind, "create skipped: already exists");
    return Done{};
  }
  // Navigation is logged for the card alone, and the handler returns true whatever the target. It
  // must be set before build, which passes the spec to the shell.
  kind.spec.on_navigation = [tag = kind.tag](const std::string& target) {
    write_diagnostic_line(tag + " navigating: " + target);
    return true;
  };
  auto window = build(kind, visible, create_floating_failed);
  if (!window) return std::move(window).error();
  const auto url = (*window)->url();
  log(kind, url ? "built url: " + *url : "built url read failed: " + url.error().message);
  log_built_visibility(kind, **window);
  // The card is moved after it is built, while the settings panel gets its position in the spec.
  place(shell_, kind, **window);
  return Done{};
}

Result<Done> FloatingWindows::create_floating_settings_window(bool visible) {
  auto kind = floating_settings_window_kind();
  if (shell_.find_window(kind.label) != nullptr) {
    log(kind, "create skipped: already exists");
    return Done{};
  }
  // Measured from the card, so this is empty when the card does not exist.
  kind.spec.position = place_beside_window(shell_, kind.reference_label, kind.spec.inner_size);
  auto window = build(kind, visible, create_settings_failed);
  if (!window) return std::move(window).error();
  log_built_visibility(kind, **window);
  return Done{};
}

// Shows a window that exists: placed anew, shown, then restored, raised above others and focused
// (those three are cosmetic).
Result<Done> FloatingWindows::show_existing(const FloatingWindowKind& kind, shell::Window& window,
                                            const char* failure_prefix) {
  // Placing comes before show so that a hidden window appears at its new place, even if the
  // reference has moved meanwhile.
  place(shell_, kind, window);
  // A failure to show is the one failure returned from here; the later steps are then skipped.
  if (auto shown = window.show(); !shown) return prefixed(failure_prefix, shown.error());
  (void)window.unminimize();
  (void)window.set_always_on_top(true);
  (void)window.set_focus();
  return Done{};
}

Result<bool> FloatingWindows::set_floating_window_visible(bool visible) {
  const auto kind = floating_window_kind();
  log(kind, std::string{"set visible: "} + text_of(visible));
  shell::Window* window = shell_.find_window(kind.label);
  // There are four cases: show a missing card by creating it visible, show an existing one, hide
  // an existing one, or hide a missing one, which needs no work and still succeeds.
  if (visible && window == nullptr) {
    if (auto created = create_floating_window(true); !created) return std::move(created).error();
  } else if (visible) {
    const auto url = window->url();
    log(kind, url ? "existing url: " + *url : "failed to read existing url: " + url.error().message);
    if (auto shown = show_existing(kind, *window, show_floating_failed); !shown) {
      return std::move(shown).error();
    }
  } else if (window != nullptr) {
    if (auto hidden = window->hide(); !hidden) return prefixed(hide_floating_failed, hidden.error());
  }
  // Reached only when the step above succeeded, so a failed change is not announced. Hiding a
  // missing card or showing one already shown still emits the event.
  events_.emit("floating://visibility", text_of(visible));
  return visible;
}

bool FloatingWindows::is_floating_window_visible() const {
  const shell::Window* window = shell_.find_window(floating_window_kind().label);
  if (window == nullptr) return false;
  // A failed reading counts as not shown, so callers need not handle an error.
  const auto shown = window->is_visible();
  return shown && *shown;
}

Result<bool> FloatingWindows::set_floating_settings_window_visible(bool visible) {
  const auto kind = floating_settings_window_kind();
  log(kind, std::string{"set visible: "} + text_of(visible));
  shell::Window* window = shell_.find_window(kind.label);
  // Unlike the card, a missing panel is built even when visible is false, and then starts hidden.
  // No visibility event is sent for the panel in either case.
  if (window == nullptr) {
    if (auto created = create_floating_settings_window(visible); !created) {
      return std::move(created).error();
    }
    return visible;
  }
  if (visible) {
    if (auto shown = show_existing(kind, *window, show_settings_failed); !shown) {
      return std::move(shown).error();
    }
  } else if (auto hidden = window->hide(); !hidden) {
    return prefixed(hide_settings_failed, hidden.error());
  }
  return visible;
}

std::vector<Command> floating_window_commands(FloatingWindows& windows) {
  // Builds both commands from one body, with a member pointer choosing the setter. The handlers
  // keep a reference to windows, so it must outlive the returned commands. The name is captured as
  // a view, which holds because the names passed in are constants.
  const auto command = [&windows](std::string_view name,
                                  Result<bool> (FloatingWindows::*set_visible)(bool)) {
    return Command{name, [&windows, name, set_visible](const Json& args, Reply reply) {
                          // The work is done before the handler returns, so it must be called on
                          // the UI thread. Each path replies exactly once: a bad argument, a
                          // failed setter or the resulting visibility.
                          auto visible = bool_argument(args, name, "visible");
                          if (!visible) return reply(std::move(visible).error());
                          auto result = (windows.*set_visible)(*visible);
                          if (!result) return reply(std::move(result).error());
                          reply(Json(*result));
                        }};
  };
  return {command(command_name::set_floating_window_visible,
                  &FloatingWindows::set_floating_window_visible),
          command(command_name::set_floating_settings_window_visible,
                  &FloatingWindows::set_floating_settings_window_visible)};
}

}  // namespace vantrel::displays
