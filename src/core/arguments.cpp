/*
 * Decodes single command arguments from JSON. Each public function has `lookup` find the value,
 * checks its JSON type and then copies it out; either step can fail with an error built by
 * `invalid`, so the messages share one form.
 */
#include "core/arguments.hpp"

namespace vantrel {
namespace {

Error invalid(std::string_view command, std::string_view key, std::string_view why) {
  return Error{"invalid args `" + std::string{key} + "` for command `" + std::string{command} +
               "`: " + std::string{why}};
}

// Finds the key's value, or says why it cannot be had.
Result<const Json*> lookup(const Json& args, std::string_view command, std::string_view key) {
  // Checked first because a key can be looked up in an object alone; the error names the type
  // received instead.
  if (!args.is_object()) {
    return invalid(command, key, "expected an object of arguments, got " +
                                     std::string{args.type_name()});
  }
  const auto found = args.find(key);
  if (found == args.end()) return invalid(command, key, "missing required key " + std::string{key});
  // Points into `args` rather than copying, so the result must not outlive it.
  return &*found;
}

// A key present with a null value ends up here, not as missing: "invalid type: null, expected a
// string".
Error mistyped(const Json& value, std::string_view command, std::string_view key,
               std::string_view expected) {
  return invalid(command, key, "invalid type: " + std::string{value.type_name()} + ", expected " +
                                   std::string{expected});
}

}  // namespace

Result<std::string> string_argument(const Json& args, std::string_view command,
                                    std::string_view key) {
  auto value = lookup(args, command, key);
  if (!value) return std::move(value).error();
  // Types are not converted: the number 5 is refused here, as the text "5" is by
  // `integer_argument`.
  if (!(*value)->is_string()) return mistyped(**value, command, key, "a string");
  return (*value)->get<std::string>();
}

Result<std::int64_t> integer_argument(const Json& args, std::string_view command,
                                     std::string_view key) {
  auto value = lookup(args, command, key);
  if (!value) return std::move(value).error();
  // Goes by how the number was written: 3 passes, while 3.0 is a floating-point value and is
  // refused.
  if (!(*value)->is_number_integer()) return mistyped(**value, command, key, "an integer");
  return (*value)->get<std::int64_t>();
}

Result<bool> bool_argument(const Json& args, std::string_view command, std::string_view key) {
  auto value = lookup(args, command, key);
  if (!value) return std::move(value).error();
  if (!(*value)->is_boolean()) return mistyped(**value, command, key, "a boolean");
  return (*value)->get<bool>();
}

}  // namespace vantrel
