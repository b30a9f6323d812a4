/*
 * Converts the output settings to and from JSON and checks each field on the way in.
 * output_settings_from_json takes the three sections in turn, and each section's reader fetches a
 * field with the typed helpers, checks its form and copies it into a fresh struct. The first
 * failure travels up unchanged as an error that names the field, so a caller gets either a
 * complete record or no record. An output that is off has its other fields checked too.
 */
#include "outputs/output_settings.hpp"

#include <algorithm>
#include <string_view>

namespace vantrel::outputs {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view invalid = "输出设置无效: ";
// Beyond any host name, OSC prefix, origin or path a user types in.
constexpr std::size_t longest_host = 253;
constexpr std::size_t longest_prefix = 128;
constexpr std::size_t longest_origin = 256;
constexpr std::size_t most_origins = 16;
// Compared with the string's size, so it counts bytes: a path in a script that takes several bytes
// a character reaches it sooner.
constexpr std::size_t longest_path = 4096;
// Below 1024 a port needs privileges the app never has.
constexpr std::int64_t lowest_feed_port = 1024;

Error bad(std::string_view field, std::string_view why) {
  return Error{std::string{invalid} + std::string{field} + " " + std::string{why}};
}

// Bytes of 0x80 and above fail whether char is signed or not: they are either negative, and so
// below the space, or greater than 0x7f.
bool is_ascii_graphic(char c) { return c > ' ' && c < 0x7f; }

// The value at `key` of an object, or the error naming the field.
Result<const Json*> member(const Json& object, std::string_view key, const std::string& field) {
  // The pointer returned leads into `object`, so it holds only while that object lives and is not
  // changed.
  const auto found = object.find(key);
  if (found == object.end()) return bad(field, "缺失");
  return &*found;
}

Result<const Json*> object_member(const Json& object, std::string_view key) {
  auto value = member(object, key, std::string{key});
  // A missing member skips this check, and its own error is returned below.
  if (value && !(*value)->is_object()) return bad(key, "须为对象");
  return value;
}

Result<bool> flag(const Json& object, const std::string& field) {
  auto value = member(object, "enabled", field);
  if (!value) return std::move(value).error();
  if (!(*value)->is_boolean()) return bad(field, "须为 true 或 false");
  return (*value)->get<bool>();
}

Result<std::uint16_t> port(const Json& object, const std::string& field, std::int64_t lowest) {
  auto value = member(object, "port", field);
  if (!value) return std::move(value).error();
  // Anything but an integer becomes -1, which is below both lower bounds in use. The range is
  // checked in 64 bits before narrowing, as 70000 would otherwise turn into port 4464.
  const auto number = (*value)->is_number_integer() ? (*value)->get<std::int64_t>() : -1;
  if (number < lowest || number > 65535) {
    return bad(field, "须为 " + std::to_string(lowest) + " 到 65535 之间的整数");
  }
  return static_cast<std::uint16_t>(number);
}

Result<std::string> text(const Json& object, std::string_view key, const std::string& field) {
  auto value = member(object, key, field);
  if (!value) return std::move(value).error();
  if (!(*value)->is_string()) return bad(field, "须为字符串");
  return (*value)->get<std::string>();
}

// A host name, an IPv4 address or an IPv6 address: nothing a resolver would read otherwise.
bool is_host(std::string_view host) {
  return !host.empty() && host.size() <= longest_host &&
         std::ranges::all_of(host, [](char c) {
           // The colon is there for IPv6, which is written bare: "::1" passes and "[::1]" does
           // not. Only characters and length are judged here; whether the name resolves shows when
           // a sender is opened.
           return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '.' || c == '-' || c == ':';
         });
}

// An OSC address folder: printable, without the characters OSC reserves for patterns.
bool is_osc_prefix(std::string_view prefix) {
  // The size is tested first because front() and back() are undefined on an empty view. A lone "/"
  // passes, being both first and last character.
  return prefix.size() >= 1 && prefix.size() <= longest_prefix && prefix.front() == '/' &&
         prefix.back() == '/' && std::ranges::all_of(prefix, [](char c) {
           return is_ascii_graphic(c) && std::string_view{"#*,?[]{}"}.find(c) == std::string_view::npos;
         });
}

// "http(s)://host[:port]" as a browser sends it in Origin: no path, query or white space.
bool is_web_origin(std::string_view origin) {
  for (const std::string_view scheme : {"http://", "https://"}) {
    if (!origin.starts_with(scheme)) continue;
    const auto rest = origin.substr(scheme.size());
    // The length limit covers the whole origin, scheme included, while the characters are checked
    // only in what follows the scheme. A trailing slash is refused, and so is a user name before
    // the host, because of the "@".
    return !rest.empty() && origin.size() <= longest_origin &&
           std::ranges::all_of(rest, [](char c) {
             return is_ascii_graphic(c) && std::string_view{"/?#@"}.find(c) == std::string_view::npos;
           });
  }
  return false;
}

// An absolute path with nothing to resolve (".", "..", doubled slashes) and a file name; empty
// while the output is off and no data folder was found for the default.
bool is_file_path(const std::string& text, bool enabled) {
  // An empty path is valid only for an output that is off, so turning the text file on without a
  // path is refused.
  if (text.empty()) return !enabled;
  // A zero byte would end the path early once it is handed to the system as a C string.
  if (text.size() > longest_path || text.find('\0') != std::string::npos) return false;
  const fs::path path{text};
  // Judges the spelling alone, without touching the disk, so the file need not exist.
  // "/data/../hr.txt" normalises to "/hr.txt" and is refused for the difference; "/data/" is
  // refused for lacking a file name.
  return path.is_absolute() && path.has_filename() && path.lexically_normal() == path;
}

Result<OscSettings> osc_from_json(const Json& object) {
  OscSettings osc;
  auto enabled = flag(object, "osc.enabled");
  if (!enabled) return std::move(enabled).error();
  osc.enabled = *enabled;
  auto host = text(object, "host", "osc.host");
  if (!host) return std::move(host).error();
  if (!is_host(*host)) return bad("osc.host", "须为主机名或 IP 地址");
  osc.host = std::move(*host);
  auto number = port(object, "osc.port", 1);
  if (!number) return std::move(number).error();
  osc.port = *number;
  auto prefix = text(object, "prefix", "osc.prefix");
  if (!prefix) return std::move(prefix).error();
  if (!is_osc_prefix(*prefix)) return bad("osc.prefix", "须以 / 开头并以 / 结尾，且不含空白和 #*,?[]{}");
  osc.prefix = std::move(*prefix);
  return osc;
}

Result<FeedSettings> feed_from_json(const Json& object) {
  FeedSettings feed;
  auto enabled = flag(object, "feed.enabled");
  if (!enabled) return std::move(enabled).error();
  feed.enabled = *enabled;
  auto number = port(object, "feed.port", lowest_feed_port);
  if (!number) return std::move(number).error();
  feed.port = *number;
  auto origins = member(object, "allowedOrigins", "feed.allowedOrigins");
  if (!origins) return std::move(origins).error();
  if (!(*origins)->is_array() || (*origins)->size() > most_origins) {
    return bad("feed.allowedOrigins", "须为至多 " + std::to_string(most_origins) + " 个来源的数组");
  }
  for (const auto& origin : **origins) {
    // Every origin before this one was accepted and added, so the size of the list is the index of
    // the current entry: a bad second entry is reported as "feed.allowedOrigins[1]".
    const auto field = "feed.allowedOrigins[" + std::to_string(feed.allowed_origins.size()) + "]";
    if (!origin.is_string() || !is_web_origin(origin.get<std::string>())) {
      return bad(field, "须为 http://主机[:端口] 或 https://主机[:端口] 形式的来源");
    }
    feed.allowed_origins.push_back(origin.get<std::string>());
  }
  return feed;
}

Result<TextFileSettings> text_file_from_json(const Json& object) {
  TextFileSettings text_file;
  auto enabled = flag(object, "textFile.enabled");
  if (!enabled) return std::move(enabled).error();
  text_file.enabled = *enabled;
  auto path = text(object, "path", "textFile.path");
  if (!path) return std::move(path).error();
  // Needs text_file.enabled to be set already, since it decides whether an empty path may pass.
  if (!is_file_path(*path, text_file.enabled)) return bad("textFile.path", "须为文件的绝对路径");
  text_file.path = std::move(*path);
  return text_file;
}

}  // namespace

// Only the path is filled in; the rest comes from the structs' own initialisers. An empty path is
// fine here because the text file starts off.
OutputSettings default_output_settings(const fs::path& default_text_file) {
  OutputSettings settings;
  settings.text_file.path = default_text_file;
  return settings;
}

// The keys must stay the same as those the readers above look up, or a saved record would be
// refused when it is read back.
Json to_json(const OutputSettings& settings) {
  return Json{
      {"osc",
       {{"enabled", settings.osc.enabled},
        {"host", settings.osc.host},
        {"port", settings.osc.port},
        {"prefix", settings.osc.prefix}}},
      {"feed",
       {{"enabled", settings.feed.enabled},
        {"port", settings.feed.port},
        {"allowedOrigins", settings.feed.allowed_origins}}},
      {"textFile",
       {{"enabled", settings.text_file.enabled}, {"path", settings.text_file.path.string()}}},
  };
}

// Fields with unknown names are ignored. The section pointers lead into `value` and are used only
// during this call.
Result<OutputSettings> output_settings_from_json(const Json& value) {
  if (!value.is_object()) return Error{std::string{invalid} + "须为对象"};
  OutputSettings settings;
  auto osc = object_member(value, "osc");
  if (!osc) return std::move(osc).error();
  auto osc_settings = osc_from_json(**osc);
  if (!osc_settings) return std::move(osc_settings).error();
  settings.osc = std::move(*osc_settings);
  auto feed = object_member(value, "feed");
  if (!feed) return std::move(feed).error();
  auto feed_settings = feed_from_json(**feed);
  if (!feed_settings) return std::move(feed_settings).error();
  settings.feed = std::move(*feed_settings);
  auto text_file = object_member(value, "textFile");
  if (!text_file) return std::move(text_file).error();
  auto text_file_settings = text_file_from_json(**text_file);
  if (!text_file_settings) return std::move(text_file_settings).error();
  settings.text_file = std::move(*text_file_settings);
  return settings;
}

}  // namespace vantrel::outputs
