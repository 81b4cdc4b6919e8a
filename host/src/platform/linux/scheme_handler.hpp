#pragma once

#include <webkit2/webkit2.h>

#include <string>

#include "assets/file_table.hpp"

namespace vexa::host::platform {

// Serves the embedded client under the host's own origin. Registered secure (the page gets a secure context)
// and CORS-enabled (the page's requests to the backend carry its origin and go through CORS).
class SchemeHandler {
 public:
  SchemeHandler(const assets::FileTable& files, std::string content_security_policy);
  SchemeHandler(const SchemeHandler&) = delete;
  SchemeHandler& operator=(const SchemeHandler&) = delete;

  void register_on(WebKitWebContext* context);

 private:
  static void on_request(WebKitURISchemeRequest* request, gpointer self);
  void answer(WebKitURISchemeRequest* request) const;

  const assets::FileTable& files_;
  std::string csp_;
};

}  // namespace vexa::host::platform
