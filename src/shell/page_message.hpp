#pragma once

#include <functional>
#include <string>

#include "app/json.hpp"
#include "app/result.hpp"

namespace vantrel::shell {

// One request a page posted through the bridge, as the shell received it.
struct PageMessage {
  std::string window_label;
  bool from_packaged_assets = false;  // the page was served from our own scheme
  std::string text;                   // the JSON text the page sent, unchecked
};

// Answers a page's request: the JSON result, or the bare error text. Callable from any thread,
// exactly once.
using Reply = std::function<void(Result<Json>)>;

}  // namespace vantrel::shell
