#include "platform/linux/gtk/page_memory_policy.hpp"

namespace vantrel::platform {
namespace {

// The engine weighs the page process's own footprint against the limit (MB). Live, the pages
// keep it above the strict share, so at every poll the process releases all it can rebuild:
// caches (fonts, glyphs, styles, resources) and compiled scripts, which are compiled again as they
// next run, and it collects its script heap. Releasing only the caches (a conservative share of
// one half) still let it keep 1-2 MB more after each busy stretch: 4.5 % in 90 minutes, against
// 0.2 % so. Polling every 10 s costs nothing measurable at 1 Hz.
constexpr guint memory_limit_mb = 64;
constexpr gdouble conservative_share = 0.3;
constexpr gdouble strict_share = 0.5;
constexpr gdouble poll_seconds = 10;

}  // namespace

GObjectRef<WebKitWebContext> web_context_with_memory_policy() {
  WebKitMemoryPressureSettings* settings = webkit_memory_pressure_settings_new();
  webkit_memory_pressure_settings_set_memory_limit(settings, memory_limit_mb);
  webkit_memory_pressure_settings_set_conservative_threshold(settings, conservative_share);
  webkit_memory_pressure_settings_set_strict_threshold(settings, strict_share);
  webkit_memory_pressure_settings_set_poll_interval(settings, poll_seconds);
  auto* context = WEBKIT_WEB_CONTEXT(
      g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "memory-pressure-settings", settings, nullptr));
  webkit_memory_pressure_settings_free(settings);
  return GObjectRef<WebKitWebContext>{context};
}

}  // namespace vantrel::platform
