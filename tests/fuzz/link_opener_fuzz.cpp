// The link opener's decision against GLib's own reading of a URI's scheme: a link opens exactly
// when GLib reads one of the four schemes we hand on, it holds no control byte and it is no
// longer than 8 KiB.

#include <glib.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/link_opener.hpp"
#include "fuzz/fuzz_check.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string url{reinterpret_cast<const char*>(data), size};
  // GLib reads up to the first NUL byte; a NUL anywhere is a control byte and refused anyway.
  // Its scheme keeps the URL's letter case (and peeking would intern every scheme tried).
  gchar* scheme = g_uri_parse_scheme(url.c_str());
  static constexpr std::array<const char*, 4> opened = {"http", "https", "mailto", "tel"};
  const bool known_scheme =
      scheme != nullptr && std::ranges::any_of(opened, [scheme](const char* name) {
        return g_ascii_strcasecmp(scheme, name) == 0;
      });
  g_free(scheme);
  const bool control_byte = std::ranges::any_of(url, [](unsigned char c) {
    return c < 0x20 || c == 0x7F;
  });
  const bool expected = known_scheme && !control_byte && size <= 8 * 1024;
  FUZZ_CHECK(vantrel::app::may_open_externally(url) == expected);
  return 0;
}
