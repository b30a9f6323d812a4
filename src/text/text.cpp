/*
 * Checks, trims and lower-cases UTF-8 by walking it one code point at a time. Everything rests on
 * one strict decoder that marks a malformed byte as invalid with length 1, so each loop still
 * advances: validation stops there, trimming treats it as content, and lower-casing copies it
 * through.
 */
#include "text/text.hpp"

#include "text/unicode_lower_case.hpp"

namespace vantrel::text {
namespace {

// One decoded code point and the bytes it took; `valid` false for a byte that starts no
// well-formed sequence (it then stands alone).
struct Decoded {
  char32_t code_point = 0;
  std::size_t length = 1;
  bool valid = false;
};

// Needs `at` inside the text, since the lead byte is read unchecked. E2 82 AC starts with 2 from
// the lead, becomes 0x82 after the second byte and 0x20AC after the third.
Decoded decode_at(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[at + i]); };
  const std::uint8_t lead = byte(0);
  if (lead < 0x80) return {lead, 1, true};
  std::size_t length = 0;
  char32_t code_point = 0;
  // The least value that needs this length; anything below it is an overlong form. C0 AF decodes
  // to 0x2F, under 0x80, and is refused.
  char32_t smallest = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, code_point = lead & 0x1F, smallest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, code_point = lead & 0x0F, smallest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, code_point = lead & 0x07, smallest = 0x10000;
  } else {
    return {};
  }
  // Must come before the loop, which would otherwise read past the end of a cut-off sequence.
  if (at + length > text.size()) return {};
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return {};
    code_point = code_point << 6 | (byte(i) & 0x3F);
  }
  const bool surrogate = code_point >= 0xD800 && code_point <= 0xDFFF;
  if (code_point < smallest || code_point > 0x10FFFF || surrogate) return {};
  return {code_point, length, true};
}

// The code point that ends just before `end`, found by stepping back over continuation bytes.
Decoded decode_before(std::string_view text, std::size_t end) {
  // Needs `end` above zero. The walk back covers at most four bytes, the longest sequence.
  std::size_t start = end - 1;
  while (start > 0 && end - start < 4 && (static_cast<std::uint8_t>(text[start]) & 0xC0) == 0x80) {
    --start;
  }
  const auto decoded = decode_at(text, start);
  // The sequence must end exactly at `end`. In "a" followed by a stray 0x80, the walk reaches "a",
  // whose length of 1 stops short, so the stray byte is reported as invalid.
  if (decoded.valid && start + decoded.length == end) return decoded;
  return {};
}

bool is_white_space(const Decoded& decoded) {
  if (!decoded.valid) return false;
  const char32_t c = decoded.code_point;
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

// Expects a valid code point, as nothing is checked here. U+00E9 takes the two-byte branch: 0xC0 |
// 3 gives C3 and 0x80 | 0x29 gives A9.
void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | c >> 6));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | c >> 12));
    out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | c >> 18));
    out.push_back(static_cast<char>(0x80 | (c >> 12 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

}  // namespace

std::optional<std::string> utf8_text(std::span<const std::uint8_t> bytes) {
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  for (std::size_t at = 0; at < text.size();) {
    const auto decoded = decode_at(text, at);
    if (!decoded.valid) return std::nullopt;
    at += decoded.length;
  }
  return std::string(text);
}

std::string_view trim_white_space(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    const auto decoded = decode_at(text, begin);
    if (!is_white_space(decoded)) break;
    begin += decoded.length;
  }
  std::size_t end = text.size();
  // When all of the text is white space, `begin` has already reached the end, so this loop is
  // skipped and the result is empty. The result is a view into the caller's text and must not
  // outlive it.
  while (end > begin) {
    const auto decoded = decode_before(text, end);
    if (!is_white_space(decoded)) break;
    end -= decoded.length;
  }
  return text.substr(begin, end - begin);
}

std::string to_lower_case(std::string_view text) {
  std::string lowered;
  lowered.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const auto decoded = decode_at(text, at);
    if (!decoded.valid) {
      lowered.push_back(text[at]);
    } else {
      // One code point may become two, so the result can be longer than the reserved size.
      for (const char32_t c : lower_case(decoded.code_point)) append_utf8(lowered, c);
    }
    at += decoded.length;
  }
  return lowered;
}

}  // namespace vantrel::text
