#pragma once

#include <glib-object.h>

#include <utility>

namespace vantrel::platform {

// Owns one reference to a GObject and drops it on destruction; movable, never copied, so a
// reference is never released twice.
template <typename T>
class GObjectRef {
public:
  GObjectRef() = default;
  explicit GObjectRef(T* adopted) noexcept : object_(adopted) {}
  GObjectRef(const GObjectRef&) = delete;
  GObjectRef& operator=(const GObjectRef&) = delete;
  GObjectRef(GObjectRef&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  GObjectRef& operator=(GObjectRef&& other) noexcept {
    if (this != &other) {
      reset();
      object_ = std::exchange(other.object_, nullptr);
    }
    return *this;
  }
  ~GObjectRef() { reset(); }

  static GObjectRef retain(T* object) {
    if (object != nullptr) g_object_ref(object);
    return GObjectRef{object};
  }

  T* get() const noexcept { return object_; }
  explicit operator bool() const noexcept { return object_ != nullptr; }

  void reset() noexcept {
    if (object_ != nullptr) g_object_unref(std::exchange(object_, nullptr));
  }

private:
  T* object_ = nullptr;
};

}  // namespace vantrel::platform
