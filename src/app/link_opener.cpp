#include "app/link_opener.hpp"

#include <algorithm>
#include <array>
#include <cctype>

namespace vantrel::app {

bool may_open_externally(std::string_view url) {
  const auto colon = url.find(':');
  if (colon == std::string_view::npos) return false;
  std::string scheme{url.substr(0, colon)};
  std::ranges::transform(scheme, scheme.begin(),
                         [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  static constexpr std::array<std::string_view, 4> allowed = {"http", "https", "mailto", "tel"};
  if (std::ranges::find(allowed, scheme) == allowed.end()) return false;
  // A control character would let one argument smuggle in a second line for the launcher.
  return std::ranges::none_of(url, [](unsigned char c) { return std::iscntrl(c) != 0; });
}

Result<Done> open_link(shell::Shell& shell, const std::string& url) {
  if (!may_open_externally(url)) {
    return Error{"not allowed to open url: only http, https, mailto and tel links open"};
  }
  return shell.open_uri(url);
}

}  // namespace vantrel::app
