#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/json.hpp"
#include "core/result.hpp"

namespace vantrel::outputs {

// Where the heart rate goes beside the app's own windows. Every output starts off: nothing
// leaves the app until the user turns it on. Keys on the wire follow the pages' camelCase.
struct OscSettings {
  bool enabled = false;
  std::string host = "127.0.0.1";
  std::uint16_t port = 9000;
  // Prepended to every parameter name; the avatar parameters' own folder by default.
  std::string prefix = "/avatar/parameters/";

  bool operator==(const OscSettings&) const = default;
};

struct FeedSettings {
  bool enabled = false;
  std::uint16_t port = 47823;
  // Web origins allowed to read the feed from a page of theirs; none by default.
  std::vector<std::string> allowed_origins;

  bool operator==(const FeedSettings&) const = default;
};

struct TextFileSettings {
  bool enabled = false;
  std::filesystem::path path;

  bool operator==(const TextFileSettings&) const = default;
};

struct OutputSettings {
  OscSettings osc;
  FeedSettings feed;
  TextFileSettings text_file;

  bool operator==(const OutputSettings&) const = default;
};

// Everything off, the text file under the user's data folder when there is one.
OutputSettings default_output_settings(const std::filesystem::path& default_text_file);

Json to_json(const OutputSettings& settings);

// The whole record, every field present and valid; the first bad field is named in the error
// ("osc.port", "feed.allowedOrigins[1]", ...).
Result<OutputSettings> output_settings_from_json(const Json& value);

}  // namespace vantrel::outputs
