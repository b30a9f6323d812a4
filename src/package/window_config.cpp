#include "package/window_config.hpp"

#include <string>

#include "package/asset_lookup.hpp"
#include "package/identity.hpp"
#include "package/page_script.hpp"

namespace vantrel::package {

shell::WindowSpec main_window_spec() {
  return shell::WindowSpec{
      .label = "main",
      .url = "index.html",
      .title = "",
      .inner_size = {680, 760},
      .min_inner_size = shell::LogicalSize{560, 560},
      .position = std::nullopt,
      .resizable = false,
      .decorations = true,
      .shadow = true,
      .transparent = false,
      .always_on_top = false,
      .skip_taskbar = false,
      .visible = true,
      .focused = true,
      .file_drop = true,
  };
}

shell::AppConfig packaged_app_config() {
  return shell::AppConfig{
      .application_id = std::string{application_id},
      .product_name = std::string{product_name},
      .windows = {main_window_spec()},
      .default_window_icon = default_window_icon(),
      .serve_asset = [](std::string_view path) -> std::optional<shell::ServedAsset> {
        const auto* asset = find_asset(embedded_assets(), path);
        if (asset == nullptr) return std::nullopt;
        auto body = decompress(*asset);
        if (!body) return std::nullopt;
        return shell::ServedAsset{std::move(*body), std::string{content_type_for(asset->path)}};
      },
      .page_script = std::string{link_click_interceptor_script()},
  };
}

}  // namespace vantrel::package
