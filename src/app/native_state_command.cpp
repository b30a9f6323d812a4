/*
 * Answers a page with one JSON snapshot of the Bluetooth link and the displays. The handler reads
 * the display flags at once and passes them by value to a coroutine, which awaits the link report,
 * builds the object and leaves it to the spawned task to reply.
 */
#include "app/native_state_command.hpp"

#include "async/answering_task.hpp"
#include "ble/link_status.hpp"
#include "core/command_names.hpp"

namespace vantrel::app {
namespace {

template <typename Record>
Json record_or_null(const std::optional<Record>& record) {
  return record ? to_json(*record) : Json(nullptr);
}

// The services are taken by value so that the coroutine's frame holds its own copy: the handler
// has returned by the time the link report arrives.
asio::awaitable<Result<Json>> native_state(ble::BleServices bluetooth, bool tray_visible,
                                           bool tray_host, bool floating_visible) {
  const auto link = co_await ble::read_link_report(*bluetooth.runtime);
  Json state = Json::object();
  state["connection"] = record_or_null(link.connection);
  state["tray_visible"] = tray_visible;
  state["tray_host"] = tray_host;
  state["floating_visible"] = floating_visible;
  state["latest_sample"] = record_or_null(link.latest_sample);
  state["adapter_error"] = link.adapter_error ? Json(*link.adapter_error) : Json(nullptr);
  state["adapter_state"] =
      link.adapter_state ? Json(std::string(ble::adapter_state_text(*link.adapter_state)))
                         : Json(nullptr);
  co_return state;
}

}  // namespace

Command get_native_state_command(const ble::BleServices& bluetooth,
                                 const displays::TrayIndicator& tray,
                                 const displays::FloatingWindows& floating) {
  return {command_name::get_native_state,
          [bluetooth, &tray, &floating](const Json&, Reply reply) {
            // The display flags are arguments, evaluated before the task is spawned, so the
            // coroutine never touches the tray or the floating windows from its executor.
            async::spawn_answering_task(
                bluetooth.executor,
                native_state(bluetooth, tray.is_tray_heart_rate_visible(), tray.has_tray_host(),
                             floating.is_floating_window_visible()),
                std::move(reply));
          }};
}

}  // namespace vantrel::app
