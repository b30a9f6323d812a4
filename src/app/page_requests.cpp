/*
 * Answers the JSON requests that pages send to the application. A request first passes the checks
 * of its sender, size and nesting, then its kind picks the branch: commands go to the dispatcher,
 * window operations to window_operation, and events, themes and links towards the shell. Apart
 * from commands, each kind is checked against the permissions of the calling window's label before
 * it acts.
 */
#include "app/page_requests.hpp"

#include "app/link_opener.hpp"
#include "core/bounded_json.hpp"
#include "package/permissions.hpp"

namespace vantrel::app {
namespace {

// Our own pages send requests of a few hundred bytes and a handful of levels; these limits leave
// them ample room and keep a hostile page from exhausting memory or the UI thread's stack.
constexpr std::size_t largest_request = 1024 * 1024;
constexpr int deepest_request = 64;

// A missing key and a value that is not a string both read as empty text, so a request without a
// usable kind ends in the malformed answer.
std::string text_field(const Json& request, const char* key) {
  const auto found = request.find(key);
  return found != request.end() && found->is_string() ? found->get<std::string>() : std::string{};
}

Error not_allowed(const std::string& operation, const std::string& window_label) {
  return Error{operation + " not allowed on window " + window_label};
}

// The converter runs only on a success; an error goes to the page unchanged.
template <typename T>
Result<Json> as_json(Result<T> result, auto&& to_json) {
  if (!result) return std::move(result).error();
  return to_json(*result);
}

}  // namespace

PageRequests::PageRequests(shell::Shell& shell, const Dispatcher& dispatcher)
    : shell_(shell), dispatcher_(dispatcher) {}

void PageRequests::handle(const shell::PageMessage& message, const Reply& reply) const {
  // Sender and size are judged before parsing, so a refused text costs no parse.
  if (!message.from_packaged_assets) {
    return reply(Error{"refused: only the application's own pages may call it"});
  }
  if (message.text.size() > largest_request) {
    return reply(Error{"refused: the request is larger than 1 MiB"});
  }
  auto parsed = parse_bounded(message.text, deepest_request);
  if (!parsed) return reply(Error{"refused: the request is " + parsed.error().message});
  const Json& request = *parsed;
  const std::string kind = request.is_object() ? text_field(request, "kind") : std::string{};

  if (kind == "invoke") {
    const std::string command = text_field(request, "command");
    const auto args = request.find("args");
    // Both arms yield a temporary, an empty object or a copy of the arguments, which this
    // reference keeps alive until the end of the branch. A handler that goes on in a task must
    // copy what it needs from it.
    const Json& arguments = args == request.end() ? Json::object() : *args;
    // Once a handler is found, the answer is its own to give; only an unknown name is answered
    // here.
    if (!dispatcher_.dispatch(command, arguments, reply)) reply(Error{command_not_found(command)});
  } else if (kind == "emit") {
    const std::string event = text_field(request, "event");
    if (event.empty()) return reply(Error{"an event needs a name"});
    if (!package::page_operation_allowed(message.window_label, "event:emit")) {
      return reply(not_allowed("event:emit", message.window_label));
    }
    const auto payload = request.find("payload");
    // The event's payload travels as JSON text, so a missing one becomes the text null.
    shell_.emit(event, payload == request.end() ? "null" : compact(*payload));
    reply(Json(nullptr));
  } else if (kind == "window") {
    window_operation(message.window_label, text_field(request, "operation"), reply);
  } else if (kind == "app") {
    const std::string operation = "app:" + text_field(request, "operation");
    if (!package::page_operation_allowed(message.window_label, operation)) {
      return reply(not_allowed(operation, message.window_label));
    }
    const auto theme = request.find("theme");
    std::optional<std::string> wanted;
    // A theme that is missing or not a string leaves this empty, and the shell is still asked to
    // apply it.
    if (theme != request.end() && theme->is_string()) wanted = theme->get<std::string>();
    reply(as_json(shell_.set_theme(wanted), [](Done) { return Json(nullptr); }));
  } else if (kind == "open") {
    if (!package::page_operation_allowed(message.window_label, "opener:open_url")) {
      return reply(not_allowed("opener:open_url", message.window_label));
    }
    // The reply is captured by value, because the outcome may come after handle has returned.
    open_link(shell_, text_field(request, "url"), [reply](Result<Done> opened) {
      reply(as_json(std::move(opened), [](Done) { return Json(nullptr); }));
    });
  } else {
    reply(Error{"malformed request: expected a JSON object with a known \"kind\""});
  }
}

void PageRequests::window_operation(const std::string& window_label, const std::string& name,
                                    const Reply& reply) const {
  const std::string operation = "window:" + name;
  if (!package::page_operation_allowed(window_label, operation)) {
    return reply(not_allowed(operation, window_label));
  }
  // The label comes from the message and not from the request's JSON, so a page can operate only
  // on its own window.
  shell::Window* window = shell_.find_window(window_label);
  if (window == nullptr) return reply(Error{"window " + window_label + " not found"});

  const auto text = [](const std::string& value) { return Json(value); };
  const auto flag = [](bool value) { return Json(value); };
  const auto size = [](shell::PhysicalSize s) {
    return Json{{"width", s.width}, {"height", s.height}};
  };
  if (name == "title") return reply(as_json(window->title(), text));
  if (name == "url") return reply(as_json(window->url(), text));
  if (name == "is_visible") return reply(as_json(window->is_visible(), flag));
  if (name == "is_resizable") return reply(as_json(window->is_resizable(), flag));
  if (name == "inner_size") return reply(as_json(window->inner_size(), size));
  if (name == "outer_size") return reply(as_json(window->outer_size(), size));
  if (name == "scale_factor") {
    return reply(as_json(window->scale_factor(), [](double s) { return Json(s); }));
  }
  if (name == "outer_position") {
    return reply(as_json(window->outer_position(), [](shell::PhysicalPosition p) {
      return Json{{"x", p.x}, {"y", p.y}};
    }));
  }
  // Every permitted name not matched above arrives here and starts a drag. A newly permitted
  // operation therefore needs its own line before this one.
  reply(as_json(window->start_dragging(), [](Done) { return Json(nullptr); }));
}

}  // namespace vantrel::app
