#pragma once

#include <string_view>

namespace vantrel::package {

// Injected into every page: a plain left click (no Meta, no Alt) on a link that opens a new
// window (target "_blank", or Ctrl or Shift held) goes to the system's browser instead of a new
// webview, for web, mail and phone links only. Every other click stays with the page.
inline constexpr std::string_view link_click_interceptor_script() {
  return R"JS((() => {
  const opened = ['http:', 'https:', 'mailto:', 'tel:'];
  window.addEventListener('click', (event) => {
    if (event.button !== 0 || event.metaKey || event.altKey) return;
    const anchor = event.target instanceof Element ? event.target.closest('a') : null;
    if (!anchor || !anchor.href) return;
    if (anchor.target !== '_blank' && !event.ctrlKey && !event.shiftKey) return;
    let url;
    try { url = new URL(anchor.href, window.location.href); } catch { return; }
    if (!opened.includes(url.protocol)) return;
    event.preventDefault();
    window.__VANTREL_IPC__.openUrl(url.href).catch(() => {});
  });
})();)JS";
}

}  // namespace vantrel::package
