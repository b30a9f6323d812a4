/*
 * Converts UUIDs between text and their 16 bytes. `parse` picks the form by length alone: 4 or 8
 * characters go through `parse_short` onto the base UUID, 36 are read digit by digit, and
 * `to_string` writes that long form back.
 */
#include "ble/uuid.hpp"

namespace vantrel::ble {
namespace {

std::optional<std::uint8_t> hex_digit(char c) {
  if (c >= '0' && c <= '9') return static_cast<std::uint8_t>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<std::uint8_t>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<std::uint8_t>(c - 'A' + 10);
  return std::nullopt;
}

// Each digit shifts the value by four bits: "180D" gives 0x1, 0x18, 0x180, 0x180D. Callers pass at
// most 8 digits, which just fit 32 bits.
std::optional<std::uint32_t> parse_short(std::string_view text) {
  std::uint32_t value = 0;
  for (const char c : text) {
    const auto digit = hex_digit(c);
    if (!digit) return std::nullopt;
    value = value << 4 | *digit;
  }
  return value;
}

constexpr bool is_dash_position(std::size_t index) {
  return index == 8 || index == 13 || index == 18 || index == 23;
}

}  // namespace

std::optional<Uuid> Uuid::parse(std::string_view text) {
  if (text.size() == 4 || text.size() == 8) {
    const auto value = parse_short(text);
    if (!value) return std::nullopt;
    return from_short(*value);
  }
  if (text.size() != 36) return std::nullopt;
  std::array<std::uint8_t, 16> bytes{};
  // Counts digits without dashes; the 32 digits left of 36 characters fill the 16 bytes exactly.
  std::size_t nibble = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (is_dash_position(i)) {
      if (text[i] != '-') return std::nullopt;
      continue;
    }
    const auto digit = hex_digit(text[i]);
    if (!digit) return std::nullopt;
    auto& byte = bytes[nibble / 2];
    // An even digit sets the high half, an odd one adds the low half: in "0000180d-…" digits 4 and
    // 5 make byte 2 first 0x10, then 0x18.
    byte = static_cast<std::uint8_t>(nibble % 2 == 0 ? *digit << 4 : byte | *digit);
    ++nibble;
  }
  return Uuid{bytes};
}

std::string Uuid::to_string() const {
  static constexpr char digits[] = "0123456789abcdef";
  std::string text;
  text.reserve(36);
  for (std::size_t i = 0; i < bytes_.size(); ++i) {
    // Byte indexes, not text positions: 4 bytes are 8 digits, so the first dash lands at position
    // 8.
    if (i == 4 || i == 6 || i == 8 || i == 10) text.push_back('-');
    text.push_back(digits[bytes_[i] >> 4]);
    text.push_back(digits[bytes_[i] & 0x0f]);
  }
  return text;
}

}  // namespace vantrel::ble
