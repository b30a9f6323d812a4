#include "app/link_opener.hpp"

#include <algorithm>
#include <array>

namespace vantrel::app {
namespace {

// Far past any link a page of ours shows; a launcher has no business with more.
constexpr std::size_t longest_url = 8 * 1024;

// Bytes are judged as themselves, never through the process's locale: GTK sets that from the
// user's environment, and in a single-byte locale the bytes of UTF-8 text read as controls.
bool is_control(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

char ascii_lower(unsigned char byte) {
  return static_cast<char>(byte >= 'A' && byte <= 'Z' ? byte - 'A' + 'a' : byte);
}

}  // namespace

bool may_open_externally(std::string_view url) {
  if (url.size() > longest_url) return false;
  const auto colon = url.find(':');
  if (colon == std::string_view::npos) return false;
  std::string scheme{url.substr(0, colon)};
  std::ranges::transform(scheme, scheme.begin(), [](unsigned char c) { return ascii_lower(c); });
  static constexpr std::array<std::string_view, 4> allowed = {"http", "https", "mailto", "tel"};
  if (std::ranges::find(allowed, scheme) == allowed.end()) return false;
  // A control byte would let one argument smuggle a second line past the launcher.
  return std::ranges::none_of(url, [](unsigned char c) { return is_control(c); });
}

void open_link(shell::Shell& shell, const std::string& url,
               std::function<void(Result<Done>)> done) {
  if (!may_open_externally(url)) {
    return done(Error{"not allowed to open url: only http, https, mailto and tel links open"});
  }
  shell.open_uri(url, std::move(done));
}

}  // namespace vantrel::app
