#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace vantrel {

// Key order matters on the wire: records are written in their declared order.
using Json = nlohmann::ordered_json;

// Compact text, UTF-8 as is. Bytes that are not UTF-8 become U+FFFD instead of throwing, so a
// peripheral's odd string can never take a reply down with it.
inline std::string compact(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Parses page-supplied text; anything malformed comes back as a discarded value.
inline Json parse_or_discarded(std::string_view text) {
  return Json::parse(text.begin(), text.end(), nullptr, false);
}

}  // namespace vantrel
