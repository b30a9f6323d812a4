/*
 * Builds the table of Bluetooth commands by wrapping each operation coroutine in a handler. A call
 * passes from the handler to spawn_answer, which runs the operation as a task on the services'
 * executor. Inside that task answer_of awaits the operation, and as_answer with answer_json turns
 * its outcome into the JSON or error meant for the reply.
 */
#include "ble/bluetooth_commands.hpp"

#include <string>

#include "async/answering_task.hpp"
#include "async/task.hpp"
#include "ble/adapter.hpp"
#include "ble/adapter_power_command.hpp"
#include "ble/adapter_watch.hpp"
#include "ble/device_reads.hpp"
#include "ble/link_commands.hpp"
#include "ble/scan_commands.hpp"
#include "core/arguments.hpp"
#include "core/command_names.hpp"

namespace vantrel::ble {
namespace {

// The JSON answer of each command's outcome.
Json answer_json(bool value) { return Json(value); }

// Serves single records through their to_json; the plain overloads for bool, lists and optional
// samples win over it on an equal match.
template <typename Record>
Json answer_json(const Record& record) {
  return to_json(record);
}

Json answer_json(const std::vector<DeviceSummary>& devices) {
  Json list = Json::array();
  for (const auto& device : devices) list.push_back(to_json(device));
  return list;
}

// Having no sample is a success answered with JSON null, not an error.
Json answer_json(const std::optional<HeartRateSample>& sample) {
  return sample ? to_json(*sample) : Json(nullptr);
}

// More specialised than the overload below, so it is chosen for a Result: one holding true becomes
// JSON true, one holding an error passes that error on.
template <typename T>
Result<Json> as_answer(const Result<T>& outcome) {
  if (!outcome) return outcome.error();
  return answer_json(*outcome);
}

template <typename T>
Result<Json> as_answer(const T& value) {
  return answer_json(value);
}

template <typename Outcome>
asio::awaitable<Result<Json>> answer_of(asio::awaitable<Outcome> work) {
  auto done = co_await std::move(work);
  co_return as_answer(done);
}

template <typename Outcome>
void spawn_answer(const BleServices& services, asio::awaitable<Outcome> work, Reply reply) {
  async::spawn_answering_task(services.executor, answer_of(std::move(work)), std::move(reply));
}

// The services are taken by value, so the suspended coroutine owns its copy and does not depend on
// the handler's.
template <typename Outcome>
using Operation = asio::awaitable<Outcome> (*)(BleServices);
template <typename Outcome>
using DeviceOperation = asio::awaitable<Outcome> (*)(BleServices, std::string);

template <typename Outcome>
Command without_arguments(std::string_view name, const BleServices& services,
                               Operation<Outcome> operation) {
  // The handler keeps its own copy of the services, as the reference passed in may be gone when a
  // call comes.
  return {name, [services, operation](const Json&, Reply reply) {
            spawn_answer(services, operation(services), std::move(reply));
          }};
}

template <typename Outcome>
Command with_device_id(std::string_view name, const BleServices& services,
                            DeviceOperation<Outcome> operation) {
  return {name, [name, services, operation](const Json& args, Reply reply) {
            auto device_id = string_argument(args, name, "deviceId");
            // A refused argument is answered here and no task is spawned, so each path uses the
            // reply once.
            if (!device_id) return reply(std::move(device_id).error());
            spawn_answer(services, operation(services, std::move(device_id).value()),
                         std::move(reply));
          }};
}

}  // namespace

std::vector<Command> bluetooth_commands(const BleServices& services) {
  namespace name = command_name;
  // Outcome is deduced from each function pointer; an operation with a new result type needs a
  // matching to_json or answer_json overload.
  return {
      without_arguments(name::start_scan, services, &start_scan),
      without_arguments(name::get_devices, services, &get_devices),
      without_arguments(name::stop_scan, services, &stop_scan),
      with_device_id(name::connect_device, services, &connect_device),
      without_arguments(name::disconnect_device, services, &disconnect_device),
      with_device_id(name::read_battery, services, &read_battery),
      with_device_id(name::read_device_info, services, &read_device_info),
      without_arguments(name::get_latest_heart_rate, services, &get_latest_heart_rate),
      without_arguments(name::turn_on_bluetooth, services, &turn_on_bluetooth),
  };
}

void spawn_adapter_initialisation(const BleServices& services) {
  // Spawned without a reply, since watch_adapters loops without end and has no outcome to answer.
  async::spawn_task(services.executor, watch_adapters(services));
}

}  // namespace vantrel::ble
