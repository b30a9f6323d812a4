#pragma once

#include <string>

#include "core/json.hpp"
#include "core/result.hpp"

namespace vantrel {

// The text a page's bridge reads back for one request: {"ok":true,"value":..} or
// {"ok":false,"error":".."}, so that a failed command rejects with its bare error string.
inline std::string reply_envelope(const Result<Json>& result) {
  if (result) return compact(Json{{"ok", true}, {"value", *result}});
  return compact(Json{{"ok", false}, {"error", result.error().message}});
}

}  // namespace vantrel
