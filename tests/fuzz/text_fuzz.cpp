// The text helpers on any bytes: well-formed UTF-8 in gives well-formed UTF-8 out, trimming and
// lower-casing are idempotent, and bytes that are not UTF-8 pass through untouched.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.hpp"
#include "text/text.hpp"

namespace {

bool is_utf8(std::string_view text) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  return vantrel::text::utf8_text({bytes, text.size()}).has_value();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vantrel::text;
  const std::string_view raw{reinterpret_cast<const char*>(data), size};
  const auto valid = utf8_text(std::span{data, size});
  if (valid) FUZZ_CHECK(*valid == raw);

  const std::string_view trimmed = trim_white_space(raw);
  FUZZ_CHECK(trimmed.data() >= raw.data() && trimmed.data() + trimmed.size() <= raw.data() + size);
  FUZZ_CHECK(trim_white_space(trimmed) == trimmed);

  const std::string lower = to_lower_case(raw);
  FUZZ_CHECK(to_lower_case(lower) == lower);
  if (valid) {
    FUZZ_CHECK(is_utf8(trimmed));
    FUZZ_CHECK(is_utf8(lower));
  }
  // ASCII text: its letters lowered, every other byte kept.
  if (std::ranges::all_of(raw, [](unsigned char c) { return c < 0x80; })) {
    std::string expected{raw};
    for (char& c : expected) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    FUZZ_CHECK(lower == expected);
  }
  return 0;
}
