/*
 * Turns what the stack knows into the list of heart-rate devices. Each peripheral is summarized
 * and stored by id in the runtime's table; the table is then copied out, merged by name and
 * sorted. The runtime lock guards the table and is held only for short accesses, not across stack
 * calls. Merging works on copies, so the table keeps the entries that the list folds together.
 */
#include "ble/device_list.hpp"

#include <algorithm>
#include <limits>
#include <unordered_map>

#include "ble/device_id.hpp"
#include "ble/peripheral_summary.hpp"
#include "text/text.hpp"

namespace vantrel::ble {
namespace {

// An unknown signal ranks below every real one.
std::int16_t signal_rank(const DeviceSummary& device) {
  return device.rssi.value_or(std::numeric_limits<std::int16_t>::min());
}

// Which of two same-named entries is listed, whatever order they come in: the stronger signal,
// on equal signals the later sighting, and on a full tie the smaller id.
bool replaces(const DeviceSummary& candidate, const DeviceSummary& retained) {
  // A signal of -60 beats -75 whatever the sighting times; those count only between equal ranks,
  // two unknown signals included.
  if (signal_rank(candidate) != signal_rank(retained)) {
    return signal_rank(candidate) > signal_rank(retained);
  }
  if (candidate.last_seen_ms != retained.last_seen_ms) {
    return candidate.last_seen_ms > retained.last_seen_ms;
  }
  return candidate.id < retained.id;
}

}  // namespace

asio::awaitable<void> store_device(SharedBleRuntime& runtime, DeviceSummary summary) {
  const auto state = co_await runtime.lock();
  // The key needs its own copy, because the same call moves the summary, id included, into the
  // table.
  auto id = summary.id;
  state->devices.insert_or_assign(std::move(id), std::move(summary));
}

asio::awaitable<Result<Done>> refresh_devices(SharedBleRuntime& runtime, Central& central,
                                              const AdapterHandle& adapter) {
  const auto peripherals = co_await central.peripherals(adapter);
  if (!peripherals) co_return Error{"读取设备列表失败: " + peripherals.error().message};
  for (const auto& peripheral : *peripherals) {
    auto summary = co_await summarize_peripheral(central, peripheral);
    if (!summary) co_return std::move(summary).error();
    // Skipped, not removed: an entry stored earlier under this id stays in the table.
    if (!summary->has_heart_rate_service) continue;
    co_await store_device(runtime, std::move(summary).value());
  }
  co_return Done{};
}

asio::awaitable<Result<PeripheralHandle>> find_peripheral(Central& central,
                                                          const AdapterHandle& adapter,
                                                          std::string_view id) {
  const auto peripherals = co_await central.peripherals(adapter);
  if (!peripherals) co_return Error{"读取设备列表失败: " + peripherals.error().message};
  const auto found = std::ranges::find_if(*peripherals, [id](const PeripheralHandle& peripheral) {
    // Ids are matched against the stack's current peripherals, not the table, so a listed device
    // the stack no longer reports is not found.
    return device_id_text(peripheral.address) == id;
  });
  if (found == peripherals->end()) co_return Error{"未找到所选设备，请重新扫描"};
  co_return *found;
}

std::string merge_key(const DeviceSummary& device) {
  const auto name = device.name ? text::trim_white_space(*device.name) : std::string_view{};
  // A missing name and one made only of white space both end up here.
  if (name.empty()) return "heart-rate-service:unnamed";
  return text::to_lower_case(name);
}

std::vector<DeviceSummary> merge_by_name(const std::vector<DeviceSummary>& devices) {
  std::unordered_map<std::string, DeviceSummary> retained;
  for (const auto& device : devices) {
    // The first device of a key goes in; later ones must beat it. "HR Band" at -70 and " hr band"
    // at -55 share the key "hr band", and the second is kept.
    auto [entry, inserted] = retained.try_emplace(merge_key(device), device);
    if (!inserted && replaces(device, entry->second)) entry->second = device;
  }
  std::vector<DeviceSummary> merged;
  merged.reserve(retained.size());
  for (auto& [key, device] : retained) merged.push_back(std::move(device));
  return merged;
}

void sort_by_signal(std::vector<DeviceSummary>& devices) {
  std::ranges::stable_sort(devices, [](const DeviceSummary& a, const DeviceSummary& b) {
    return signal_rank(a) > signal_rank(b);
  });
}

asio::awaitable<std::vector<DeviceSummary>> list_devices(SharedBleRuntime& runtime,
                                                         Central& central) {
  std::optional<AdapterHandle> adapter;
  {
    // Only the handle is copied here, since `store_device` takes the same lock for every device it
    // stores.
    const auto state = co_await runtime.lock();
    adapter = state->adapter;
  }
  if (adapter) (void)co_await refresh_devices(runtime, central, *adapter);
  std::vector<DeviceSummary> known;
  {
    // Locked again after the refresh, so the copy includes what that pass stored, even if it
    // stopped early.
    const auto state = co_await runtime.lock();
    known.reserve(state->devices.size());
    for (const auto& [id, device] : state->devices) known.push_back(device);
  }
  auto listed = merge_by_name(known);
  sort_by_signal(listed);
  co_return listed;
}

}  // namespace vantrel::ble
