/*
 * Gives each command name a constant, gathers the constants in one array, and works out facts
 * about that array at compile time. A constexpr search looks for a name that occurs twice and a
 * static_assert stops the build if it finds one. The shortest and longest lengths are taken from
 * the same array, so they follow the table when it changes. A new command therefore needs both a
 * constant and an entry in the array, since neither the search nor the lengths look at the
 * constants themselves.
 */
#pragma once

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <string_view>

namespace vantrel {

// The name of every command a page may invoke, in one table. The dispatcher routes by exact
// name, so two commands under one name would leave the second one unreachable: the table refuses
// a repeated name when it compiles.
namespace command_name {
// These are views of string literals, which last as long as the program, so a Command can hold its
// name as a view without owning a copy.
inline constexpr std::string_view start_scan = "start_scan";
inline constexpr std::string_view get_devices = "get_devices";
inline constexpr std::string_view stop_scan = "stop_scan";
inline constexpr std::string_view connect_device = "connect_device";
inline constexpr std::string_view disconnect_device = "disconnect_device";
inline constexpr std::string_view read_battery = "read_battery";
inline constexpr std::string_view read_device_info = "read_device_info";
inline constexpr std::string_view get_latest_heart_rate = "get_latest_heart_rate";
inline constexpr std::string_view turn_on_bluetooth = "turn_on_bluetooth";
inline constexpr std::string_view set_heart_rate_tray_visible = "set_heart_rate_tray_visible";
inline constexpr std::string_view set_floating_window_visible = "set_floating_window_visible";
// This is the longest name in the table at 36 characters, so it sets longest_command_name.
// Renaming it moves that bound.
inline constexpr std::string_view set_floating_settings_window_visible =
    "set_floating_settings_window_visible";
inline constexpr std::string_view frontend_debug_log = "frontend_debug_log";
inline constexpr std::string_view get_native_state = "get_native_state";
inline constexpr std::string_view start_at_login = "start_at_login";
inline constexpr std::string_view get_output_settings = "get_output_settings";
inline constexpr std::string_view set_output_settings = "set_output_settings";
inline constexpr std::string_view get_output_state = "get_output_state";
inline constexpr std::string_view set_overlay_style = "set_overlay_style";
inline constexpr std::string_view get_link_preferences = "get_link_preferences";
inline constexpr std::string_view set_link_preferences = "set_link_preferences";
inline constexpr std::string_view forget_sensor = "forget_sensor";
inline constexpr std::string_view list_sessions = "list_sessions";
inline constexpr std::string_view get_session = "get_session";
inline constexpr std::string_view export_session_csv = "export_session_csv";
inline constexpr std::string_view delete_session = "delete_session";
inline constexpr std::string_view get_session_settings = "get_session_settings";
inline constexpr std::string_view set_session_settings = "set_session_settings";
inline constexpr std::string_view choose_export_path = "choose_export_path";
}  // namespace command_name

// The element type and the count are deduced from the entries, so adding one needs no size to be
// updated. Order has no effect on the repeat check or the length bounds.
inline constexpr std::array command_names = {
    command_name::start_scan,
    command_name::get_devices,
    command_name::stop_scan,
    command_name::connect_device,
    command_name::disconnect_device,
    command_name::read_battery,
    command_name::read_device_info,
    command_name::get_latest_heart_rate,
    command_name::turn_on_bluetooth,
    command_name::set_heart_rate_tray_visible,
    command_name::set_floating_window_visible,
    command_name::set_floating_settings_window_visible,
    command_name::frontend_debug_log,
    command_name::get_native_state,
    command_name::start_at_login,
    command_name::get_output_settings,
    command_name::set_output_settings,
    command_name::get_output_state,
    command_name::set_overlay_style,
    command_name::get_link_preferences,
    command_name::set_link_preferences,
    command_name::forget_sensor,
    command_name::list_sessions,
    command_name::get_session,
    command_name::export_session_csv,
    command_name::delete_session,
    command_name::get_session_settings,
    command_name::set_session_settings,
    command_name::choose_export_path,
};

// The first name that occurs twice; none when every name is different.
constexpr std::optional<std::string_view> first_repeated_name(
    std::span<const std::string_view> names) {
  // Compares each name with those after it, which finds a pair once and never matches a name with
  // itself. For {a, b, b, a} the answer is a, because the outer loop reaches the first a before it
  // reaches b.
  for (auto name = names.begin(); name != names.end(); ++name) {
    // For the last name std::next gives end(), so the search range is empty and finds nothing. An
    // empty span never enters the loop.
    if (std::find(std::next(name), names.end(), *name) != names.end()) return *name;
  }
  return std::nullopt;
}

// An empty optional converts to false, so the negation holds when the names all differ.
static_assert(!first_repeated_name(command_names), "two commands share a name");

// The lengths of the shortest and the longest name: a request outside them is for no command.
inline constexpr std::size_t shortest_command_name =
    std::ranges::min_element(command_names, {}, &std::string_view::size)->size();
// With the present table the bounds are 9 (stop_scan) and 36, both of them lengths of real names
// and so inclusive.
inline constexpr std::size_t longest_command_name =
    std::ranges::max_element(command_names, {}, &std::string_view::size)->size();

}  // namespace vantrel
