#pragma once

#include <string>

namespace vantrel::shell {

// One request a page posted through the bridge, as the shell received it.
struct PageMessage {
  std::string window_label;
  bool from_packaged_assets = false;  // the page was served from our own scheme
  std::string text;                   // the JSON text the page sent, unchecked
};

}  // namespace vantrel::shell
