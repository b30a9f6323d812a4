#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vantrel::ble {

// A 128-bit Bluetooth UUID, bytes in the order they are written
// ("0000180d-0000-1000-8000-00805f9b34fb" starts with 0x00, 0x00, 0x18, 0x0d).
class Uuid {
public:
  constexpr Uuid() = default;
  constexpr explicit Uuid(const std::array<std::uint8_t, 16>& bytes) : bytes_(bytes) {}

  // A 16- or 32-bit assigned number on the Bluetooth base UUID
  // 0000xxxx-0000-1000-8000-00805f9b34fb.
  static constexpr Uuid from_short(std::uint32_t value) {
    std::array<std::uint8_t, 16> bytes{0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                       0x80, 0x00, 0x00, 0x80, 0x5f, 0x9b, 0x34, 0xfb};
    bytes[0] = static_cast<std::uint8_t>(value >> 24);
    bytes[1] = static_cast<std::uint8_t>(value >> 16);
    bytes[2] = static_cast<std::uint8_t>(value >> 8);
    bytes[3] = static_cast<std::uint8_t>(value);
    return Uuid{bytes};
  }

  // Reads the 36-character form (any letter case), or 4 or 8 hexadecimal digits for a short
  // form on the base UUID. Anything else gives none.
  static std::optional<Uuid> parse(std::string_view text);

  // The 36-character lower-case form.
  std::string to_string() const;

  constexpr const std::array<std::uint8_t, 16>& bytes() const { return bytes_; }

  constexpr auto operator<=>(const Uuid&) const = default;

private:
  std::array<std::uint8_t, 16> bytes_{};
};

// The assigned numbers this program uses.
namespace gatt {
inline constexpr Uuid heart_rate_service = Uuid::from_short(0x180D);
inline constexpr Uuid heart_rate_measurement = Uuid::from_short(0x2A37);
inline constexpr Uuid body_sensor_location = Uuid::from_short(0x2A38);
inline constexpr Uuid battery_level = Uuid::from_short(0x2A19);
inline constexpr Uuid manufacturer_name = Uuid::from_short(0x2A29);
inline constexpr Uuid model_number = Uuid::from_short(0x2A24);
inline constexpr Uuid firmware_revision = Uuid::from_short(0x2A26);
}  // namespace gatt

}  // namespace vantrel::ble
