#pragma once

#include <atomic>
#include <chrono>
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

// How long a transfer may take. A transfer without limits runs until the server ends it or it is cancelled,
// which a stream the page reads for as long as it likes needs; a download that nobody watches does not.
struct Limits {
  std::chrono::seconds connect{30};
  // The whole transfer, redirects included; zero: no limit.
  std::chrono::milliseconds total{0};
  // Ends a transfer that moves fewer than `low_speed_bytes` a second for `low_speed_time`; zero: no limit.
  long low_speed_bytes = 0;
  std::chrono::seconds low_speed_time{0};
};

struct Request {
  std::string method = "GET";
  std::string url;
  Headers headers;
  std::string body;
  bool follow_redirects = true;
  Limits limits;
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
// `scope`: anything else fails before a connection is made. A redirect to another origin does not carry the
// Authorization header along. `cancelled` stops the transfer ("Request cancelled"). Errors read
// "error sending request for url (URL): REASON".
Status perform(const Request& request, const security::UrlScope& scope, TransferObserver& observer,
               const std::atomic<bool>& cancelled);

// Method names that may go on the wire.
bool valid_method(std::string_view method);

}  // namespace vexa::host::net
