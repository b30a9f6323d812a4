/*
 * Gathers the application's identity, its main window, icon and page script into the shell's
 * configuration. Pages are served by a callback that finds the embedded file for a path and
 * decompresses it anew on each request.
 */
#include "package/packaged_app.hpp"

#include <string>

#include "package/asset_lookup.hpp"
#include "package/embedded_assets.hpp"
#include "package/identity.hpp"
#include "package/page_script.hpp"
#include "package/window_config.hpp"

namespace vantrel::package {

shell::AppConfig packaged_app_config(MainWindowAtStart main_window) {
  return shell::AppConfig{
      .application_id = std::string{application_id},
      .product_name = std::string{product_name},
      .windows = {main_window_spec(main_window)},
      .default_window_icon = default_window_icon(),
      .serve_asset = [](std::string_view path) -> std::optional<shell::ServedAsset> {
        const auto* asset = find_asset(embedded_assets(), path);
        if (asset == nullptr) return std::nullopt;
        auto body = decompress(*asset);
        if (!body) return std::nullopt;
        // The type comes from the file found, not the path asked for: "/settings" answered by
        // "/settings.html" is still sent as text/html.
        return shell::ServedAsset{std::move(*body), std::string{content_type_for(asset->path)}};
      },
      .page_script = std::string{link_click_interceptor_script()},
  };
}

}  // namespace vantrel::package
