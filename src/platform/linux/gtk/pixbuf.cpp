/*
 * Copies the pixels into reference-counted bytes that the pixbuf keeps alive, so the source image
 * may go afterwards. Rows are packed without padding: a width of 16 gives a stride of 64 bytes.
 */
#include "platform/linux/gtk/pixbuf.hpp"

namespace vantrel::platform {

GObjectRef<GdkPixbuf> pixbuf_of(const shell::RgbaImage& image) {
  GBytes* bytes = g_bytes_new(image.pixels.data(), image.pixels.size());
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8,
                                                static_cast<int>(image.width),
                                                static_cast<int>(image.height),
                                                static_cast<int>(image.width * 4));
  g_bytes_unref(bytes);
  return GObjectRef<GdkPixbuf>{pixbuf};
}

}  // namespace vantrel::platform
