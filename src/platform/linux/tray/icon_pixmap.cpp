/*
 * Checks an image's size against its pixel count, then copies it with each pixel's alpha byte
 * moved to the front.
 */
#include "platform/linux/tray/icon_pixmap.hpp"

#include <limits>

namespace vantrel::platform::linux_tray {

Result<IconPixmaps> to_icon_pixmaps(const shell::RgbaImage& image) {
  // Within this bound both sides fit the signed 32-bit fields of the pixmap, and with a 64-bit
  // size_t the product below cannot wrap round.
  constexpr std::uint32_t largest_side = std::numeric_limits<std::int32_t>::max() / 4;
  if (image.width > largest_side || image.height > largest_side ||
      image.pixels.size() != std::size_t{image.width} * image.height * 4) {
    return Error{"icon pixels do not match its width and height"};
  }
  if (image.pixels.empty()) return IconPixmaps{};

  std::vector<std::uint8_t> argb(image.pixels.size());
  // A pixel stored as 10, 20, 30, 255 comes out as 255, 10, 20, 30. The size check guarantees
  // whole groups of four.
  for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
    argb[i] = image.pixels[i + 3];
    argb[i + 1] = image.pixels[i];
    argb[i + 2] = image.pixels[i + 1];
    argb[i + 3] = image.pixels[i + 2];
  }
  return IconPixmaps{IconPixmap{static_cast<std::int32_t>(image.width),
                                static_cast<std::int32_t>(image.height), std::move(argb)}};
}

}  // namespace vantrel::platform::linux_tray
