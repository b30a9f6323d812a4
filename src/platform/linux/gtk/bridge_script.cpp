/*
 * Builds the script that defines `window.__VANTREL_IPC__`. Calls from the page go out through one
 * helper, `request`, which posts a JSON text and turns the answer into a value or a rejection.
 * Events come in through `__receive`, which runs the handlers that `listen` put in a map of sets
 * keyed by event name.
 */
#include "platform/linux/gtk/bridge_script.hpp"

#include "core/json.hpp"

namespace vantrel::platform {

std::string bridge_script(std::string_view window_label) {
  // Written as a JSON string, so quotes and backslashes in the label arrive escaped: `main` gives
  // `const label = "main";`.
  const std::string label = compact(Json(std::string{window_label}));
  // The channel name in the script must match `bridge_channel`. `change` spreads `args` first, so
  // they cannot replace `kind` or `operation`. `listen` stores a new closure per call, so a
  // function registered twice runs twice; `__receive` walks a copy, so handlers may unsubscribe
  // during delivery.
  return "(() => {\n"
         "  const label = " + label + ";\n" + R"JS(
  const channel = window.webkit.messageHandlers.vantrel;
  const request = (message) =>
    channel.postMessage(JSON.stringify(message)).then((text) => {
      const answer = JSON.parse(text);
      if (answer.ok) return answer.value;
      throw answer.error;
    });
  const listeners = new Map();
  const bridge = {
    metadata: Object.freeze({
      currentWindow: Object.freeze({ label }),
      currentWebview: Object.freeze({ label }),
    }),
    invoke: (command, args = {}) => request({ kind: 'invoke', command, args }),
    emit: (event, payload = null) => request({ kind: 'emit', event, payload }).then(() => {}),
    listen: (event, handler) => {
      if (!listeners.has(event)) listeners.set(event, new Set());
      const entry = (payload) => handler(payload);
      listeners.get(event).add(entry);
      return () => void listeners.get(event)?.delete(entry);
    },
    window: Object.freeze({
      startDragging: () => request({ kind: 'window', operation: 'start_dragging' }).then(() => {}),
      setResizable: (resizable) =>
        request({ kind: 'window', operation: 'set_resizable', resizable }).then(() => {}),
      read: (property) => request({ kind: 'window', operation: property }),
      change: (operation, args = {}) => request({ ...args, kind: 'window', operation }),
    }),
    setTheme: (theme) => request({ kind: 'app', operation: 'set_theme', theme }).then(() => {}),
    openUrl: (url) => request({ kind: 'open', url }).then(() => {}),
    __receive: (event, payload) => {
      for (const handler of [...(listeners.get(event) ?? [])]) {
        try { handler(payload); } catch (error) { console.error(error); }
      }
    },
  };
  Object.defineProperty(window, '__VANTREL_IPC__', { value: Object.freeze(bridge) });
})();
)JS";
}

}  // namespace vantrel::platform
