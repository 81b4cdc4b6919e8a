#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/result.hpp"
#include "security/url_scope.hpp"

namespace vexa::host::net {

using Headers = std::vector<std::pair<std::string, std::string>>;

struct Request {
  std::string method = "GET";
  std::string url;
  Headers headers;
  std::string body;
  bool follow_redirects = true;
};

struct ResponseHead {
  int status = 0;
  std::string status_text;
  std::string url;  // after redirects
  Headers headers;
  std::optional<std::uint64_t> content_length;
};

// What a transfer reports, on the thread that runs it.
class TransferObserver {
 public:
  virtual ~TransferObserver() = default;
  // Once, when the final response's headers are in (before its body).
  virtual void on_head(const ResponseHead& head) = 0;
  // Each piece of the body; may block to slow the transfer down; false stops it.
  virtual bool on_data(std::string_view chunk) = 0;
};

// The text of a refusal by the URL scope.
std::string scope_error(std::string_view url);

// Runs the request on the calling thread until it ends. The URL, and every redirect target, must be inside
// `scope`: anything else fails before a connection is made. `cancelled` stops the transfer ("Request
// cancelled"). Errors read "error sending request for url (URL): REASON".
Status perform(const Request& request, const security::UrlScope& scope, TransferObserver& observer,
               const std::atomic<bool>& cancelled);

// Method names that may go on the wire.
bool valid_method(std::string_view method);

}  // namespace vexa::host::net
