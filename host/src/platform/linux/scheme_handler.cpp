/*
 * Answers requests for the application's own URI scheme from the embedded file table. register_on
 * connects on_request to a web context with this object as user data, so the handler must stay
 * alive as long as that context can send requests. Each request is turned into a path, looked up
 * and loaded, and finish builds the response. An unknown path gets 404 and a file that fails to
 * load gets 500. Otherwise the asset is sent with 200, and only HTML carries the
 * Content-Security-Policy.
 */
#include "platform/linux/scheme_handler.hpp"

#include <cstdio>

#include "config/app_info.hpp"

namespace vexa::host::platform {

namespace {

void finish(WebKitURISchemeRequest* request, int status, const char* reason, std::string_view mime,
            const std::string& body, const std::string* csp) {
  const gsize length = body.size();
  // g_bytes_new copies the body and the stream keeps its own reference, so both local references
  // are dropped at once and the response does not depend on body after return.
  GBytes* bytes = g_bytes_new(body.data(), length);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  g_bytes_unref(bytes);

  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(length));
  g_object_unref(stream);
  webkit_uri_scheme_response_set_status(response, status, reason);
  const std::string type(mime);
  webkit_uri_scheme_response_set_content_type(response, type.c_str());
  // A fresh header map for each response; the policy header is added only when a policy pointer is
  // passed.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", type.c_str());
  if (csp != nullptr) soup_message_headers_append(headers, "Content-Security-Policy", csp->c_str());
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
}

}  // namespace

SchemeHandler::SchemeHandler(const assets::FileTable& files, std::string content_security_policy)
    : files_(files), csp_(std::move(content_security_policy)) {}

void SchemeHandler::register_on(WebKitWebContext* context) {
  const std::string scheme(config::kAppScheme);
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), &SchemeHandler::on_request, this, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

void SchemeHandler::on_request(WebKitURISchemeRequest* request, gpointer self) {
  static_cast<const SchemeHandler*>(self)->answer(request);
}

void SchemeHandler::answer(WebKitURISchemeRequest* request) const {
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  // A null URI becomes an empty string so request_path always receives a valid string.
  const auto path = assets::request_path(uri ? uri : "", config::kAppOrigin);
  if (!path || !files_.contains(*path)) {
    finish(request, 404, "Not Found", "text/plain; charset=utf-8", "Not found\n", nullptr);
    return;
  }
  auto asset = files_.load(*path);
  if (!asset) {
    // The load error's details go to stderr only; the page sees a generic body.
    std::fprintf(stderr, "vexa-terminal: %s\n", asset.error().message.c_str());
    finish(request, 500, "Internal Server Error", "text/plain; charset=utf-8", "Damaged file\n", nullptr);
    return;
  }
  finish(request, 200, "OK", asset->mime_type, asset->body, asset->is_html ? &csp_ : nullptr);
}

}  // namespace vexa::host::platform
