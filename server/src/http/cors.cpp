/*
 * `CorsPolicy` keeps a deduplicated list of allowed origins with trailing slashes stripped.
 * Preflight requests (OPTIONS with both Origin and Access-Control-Request-Method) are answered
 * whole by `preflight`. Other responses pass through `decorate`, which echoes the request's origin
 * only when it is listed. Lookups compare the incoming Origin header exactly against the stored
 * list.
 */
#include "http/cors.hpp"

#include <algorithm>

#include "http/json.hpp"

namespace vexa::server::http {
namespace {

constexpr std::string_view allowed_methods = "GET, HEAD, POST, PUT, PATCH, DELETE, OPTIONS";
constexpr std::string_view allowed_headers =
    "Authorization, Content-Type, Accept, Accept-Language, X-Device-Id, Cache-Control, Last-Event-ID, "
    "Idempotency-Key";

// Strips every trailing slash. An origin made only of slashes becomes empty, and the constructor
// drops it.
std::string normalise(std::string origin) {
  while (!origin.empty() && origin.back() == '/') origin.pop_back();
  return origin;
}

}  // namespace

// Keeps the first occurrence of each normalised origin, in the given order, and skips empty ones.
CorsPolicy::CorsPolicy(std::vector<std::string> allowed_origins) {
  for (auto& origin : allowed_origins) {
    auto o = normalise(std::move(origin));
    if (!o.empty() && std::find(origins_.begin(), origins_.end(), o) == origins_.end()) origins_.push_back(o);
  }
}

// Exact, case-sensitive match. The incoming origin is not normalised, so only a header without a
// trailing slash can match.
bool CorsPolicy::allows(std::string_view origin) const {
  return std::find(origins_.begin(), origins_.end(), origin) != origins_.end();
}

bool CorsPolicy::is_preflight(const Request& request) {
  return request.method == "OPTIONS" && request.headers.has("Origin") &&
         request.headers.has("Access-Control-Request-Method");
}

// A missing Origin reads as "", which is never stored, so it gets the 403. The allowed origin is
// echoed back rather than a wildcard, and Max-Age 600 lets the browser reuse this answer for ten
// minutes.
Response CorsPolicy::preflight(const Request& request) const {
  std::string_view origin = request.headers.get("Origin").value_or("");
  if (!allows(origin)) {
    Response refused = error_response(request, 403, "origin_not_allowed", errors::origin_not_allowed);
    refused.headers.set("Vary", "Origin");
    return refused;
  }
  Response r;
  r.status = 204;
  r.headers.set("Access-Control-Allow-Origin", std::string(origin));
  r.headers.set("Access-Control-Allow-Methods", std::string(allowed_methods));
  r.headers.set("Access-Control-Allow-Headers", std::string(allowed_headers));
  r.headers.set("Access-Control-Max-Age", "600");
  r.headers.set("Vary", "Origin");
  return r;
}

// Vary is set before the origin check, so answers without an allowed origin carry it too.
void CorsPolicy::decorate(const Request& request, Response& response) const {
  auto origin = request.headers.get("Origin");
  // Caches must not hand one origin's answer to another.
  response.headers.set("Vary", "Origin");
  if (!origin || !allows(*origin)) return;
  response.headers.set("Access-Control-Allow-Origin", std::string(*origin));
}

}  // namespace vexa::server::http
