#pragma once

#include <gdk-pixbuf/gdk-pixbuf.h>

#include "platform/linux/gtk/gobject_ref.hpp"
#include "shell/image.hpp"

namespace vantrel::platform {

// An image of the port as GDK draws it: straight RGBA, four bytes a pixel, rows from the top.
GObjectRef<GdkPixbuf> pixbuf_of(const shell::RgbaImage& image);

}  // namespace vantrel::platform
