/*
 * Answers the page engine's requests for the application's own scheme from the configured asset
 * source. Registration hands the engine a pointer to the configuration, and each request reads it
 * back to look up an asset by path, then finishes with either an error or a 200 response streamed
 * from memory.
 */
#include "platform/linux/gtk/page_scheme.hpp"

#include <string>

#include "package/identity.hpp"

namespace vantrel::platform {
namespace {

// The "json" suffix catches types outside "text/": "application/json" becomes "application/json;
// charset=utf-8", while "image/png" passes unchanged.
std::string content_type(const std::string& mime_type) {
  const bool text = mime_type.starts_with("text/") || mime_type.ends_with("json");
  return text ? mime_type + "; charset=utf-8" : mime_type;
}

void serve(WebKitURISchemeRequest* request, gpointer config_pointer) {
  const auto& config = *static_cast<const shell::AppConfig*>(config_pointer);
  const char* path = webkit_uri_scheme_request_get_path(request);
  auto asset = config.serve_asset ? config.serve_asset(path ? path : "/") : std::nullopt;
  if (!asset) {
    GError* error = g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "no page file at %s", path);
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  // Taken before the body is moved from, since the response needs the length.
  const auto size = static_cast<gint64>(asset->body.size());
  // The body moves to the heap because the stream may be read after this function returns; the
  // bytes' free function deletes it with their last reference.
  auto* body = new std::string(std::move(asset->body));
  GBytes* bytes = g_bytes_new_with_free_func(
      body->data(), body->size(), [](gpointer owned) { delete static_cast<std::string*>(owned); },
      body);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, size);
  webkit_uri_scheme_response_set_content_type(response, content_type(asset->mime_type).c_str());
  webkit_uri_scheme_response_set_status(response, 200, nullptr);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

}  // namespace

void register_page_scheme(WebKitWebContext* context, const shell::AppConfig& config) {
  const std::string scheme{package::page_scheme};
  // The cast only fits the untyped user data; `serve` restores the const. No destroy notifier is
  // given, so ownership stays with the caller.
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), &serve,
                                         const_cast<shell::AppConfig*>(&config), nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace vantrel::platform
