/*
 * Maps each Fault to an HTTP status and error code, adds WWW-Authenticate: Bearer to every 401,
 * and adds a Retry-After in whole seconds for rate_limited and busy.
 */
#include "auth/failure_response.hpp"

#include "auth/texts.hpp"

namespace vexa::server::auth {

http::Response failure_response(const http::Request& request, const Failure& failure) {
  struct Mapping {
    int status;
    std::string_view code;
  };
  // Every listed Fault overwrites this default; it only matters for a value outside the
  // enumeration.
  Mapping m{400, "invalid_input"};
  switch (failure.fault) {
    case Fault::invalid_input:
      m = {400, "invalid_input"};
      break;
    case Fault::invalid_credentials:
      m = {401, "invalid_credentials"};
      break;
    case Fault::unauthenticated:
      m = {401, "unauthenticated"};
      break;
    case Fault::session_ended:
      m = {401, "session_ended"};
      break;
    case Fault::email_taken:
      m = {409, "email_taken"};
      break;
    case Fault::not_a_guest:
      m = {409, "not_a_guest"};
      break;
    case Fault::rate_limited:
      m = {429, "rate_limited"};
      break;
    case Fault::invalid_reset:
      m = {400, "invalid_reset"};
      break;
    case Fault::busy:
      m = {503, "busy"};
      break;
  }
  http::Response r = http::error_response(request, m.status, m.code, failure.message);
  if (m.status == 401) r.headers.set("WWW-Authenticate", "Bearer");
  // Milliseconds round up to whole seconds and never go below 1: 2000 gives 2, 2001 gives 3, and 0
  // gives 1.
  if (failure.fault == Fault::rate_limited || failure.fault == Fault::busy)
    r.headers.set("Retry-After",
                  std::to_string(std::max<std::int64_t>(1, (failure.retry_after_ms + 999) / 1000)));
  return r;
}

}  // namespace vexa::server::auth
