#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "package/embedded_assets.hpp"

namespace vantrel::package {

// Finds the file that answers a request path: the path itself, then with ".html", then with
// "/index.html", then "/index.html" whatever was asked (the page routes by itself). The query
// and fragment play no part.
const EmbeddedAsset* find_asset(std::span<const EmbeddedAsset> assets, std::string_view path);

// The content type by file ending; unknown endings are served as bytes.
std::string_view content_type_for(std::string_view path);

// The stored bytes as served; none when they do not decompress to the recorded size.
std::optional<std::string> decompress(const EmbeddedAsset& asset);

}  // namespace vantrel::package
