#include "core/bounded_json.hpp"

#include <string>

namespace vantrel {

Result<Json> parse_bounded(std::string_view text, int max_depth) {
  bool too_deep = false;
  // The callback is told how many arrays and objects enclose each one that opens. One past the
  // limit is skipped with everything inside it, so a hostile text is read but never built.
  const Json::parser_callback_t within_depth = [&](int enclosing, Json::parse_event_t event,
                                                   Json&) {
    const bool opens = event == Json::parse_event_t::object_start ||
                       event == Json::parse_event_t::array_start;
    if (!opens || enclosing < max_depth) return true;
    too_deep = true;
    return false;
  };
  Json parsed = Json::parse(text.begin(), text.end(), within_depth, false);
  if (too_deep) return Error{"nested deeper than " + std::to_string(max_depth) + " levels"};
  return parsed;
}

}  // namespace vantrel
