/*
 * The HTTP service behind the JSON API. It sets body limits per route and turns router misses into
 * 404 or 405. It also runs the matched handler and turns what it throws into error answers. handle
 * answers CORS preflights directly and adds CORS headers to everything else. dispatch does the
 * routing and error handling without CORS, so in-process status probes can call it directly.
 */
#include "app/api_service.hpp"

#include <exception>

#include "http/json.hpp"
#include "http/query.hpp"
#include "log/log.hpp"
#include "storage/fault_answers.hpp"

namespace vexa::server::app {
namespace {

constexpr text::Text too_many_from_address{
    "Too many open connections or event streams from your address. Close some windows or tabs of Vexa "
    "Terminal and try again.",
    "Demasiadas conexiones o flujos de eventos abiertos desde tu dirección. Cierra algunas ventanas o "
    "pestañas de Vexa Terminal e inténtalo de nuevo."};
constexpr text::Text server_full{
    "The server has reached its limit of open connections. Please try again in a few seconds.",
    "El servidor ha alcanzado su límite de conexiones abiertas. Inténtalo de nuevo en unos segundos."};

}  // namespace

ApiService::ApiService(http::CorsPolicy cors, std::size_t default_body_limit,
                       auth::Authenticator& authenticator)
    : routes_(router_, authenticator), cors_(std::move(cors)), default_body_limit_(default_body_limit) {}

// A route that sets a body limit other than http::default_body_limit keeps its own. Every other
// request, including one no route matches, gets the limit given at construction.
std::size_t ApiService::body_limit(const http::Request& head) const {
  auto match = router_.match(head.method, head.path);
  if (match.options && match.options->body_limit != http::default_body_limit)
    return match.options->body_limit;
  return default_body_limit_;
}

// Maps each refusal status to an error code and a localized text. Any status not listed keeps its
// number but is answered with the internal code and text. CORS headers are added here, so a
// refusal that goes straight back to the client still carries them.
http::Response ApiService::refuse(const http::Request& head, int status) const {
  http::Response r;
  switch (status) {
    case 400:
      r = http::error_response(head, 400, "bad_request", http::errors::bad_request);
      break;
    case 404:
      r = http::error_response(head, 404, "not_found", http::errors::not_found);
      break;
    case 405:
      r = http::error_response(head, 405, "method_not_allowed", http::errors::method_not_allowed);
      break;
    case 413:
      r = http::error_response(head, 413, "payload_too_large", http::errors::payload_too_large);
      break;
    case 431:
      r = http::error_response(head, 431, "headers_too_large", http::errors::headers_too_large);
      break;
    case 429:
      r = http::error_response(head, 429, "too_many_connections", too_many_from_address);
      break;
    case 503:
      r = http::error_response(head, 503, "server_full", server_full);
      break;
    default:
      r = http::error_response(head, status, "internal", http::errors::internal);
      break;
  }
  cors_.decorate(head, r);
  return r;
}

http::Response ApiService::dispatch(http::Request& request) {
  auto match = router_.match(request.method, request.path);
  if (!match.handler) {
    // A path that other methods match answers 405 with an Allow header listing those methods,
    // comma-separated, such as "GET, POST". A path no route matches answers 404.
    if (!match.allowed_methods.empty()) {
      http::Response r = refuse(request, 405);
      std::string allow;
      for (const auto& m : match.allowed_methods) allow += (allow.empty() ? "" : ", ") + m;
      r.headers.set("Allow", allow);
      return r;
    }
    return refuse(request, 404);
  }
  // Path parameters are moved into the request before the handler runs, so handlers read them from
  // request.params.
  request.params = std::move(match.params);
  try {
    return (*match.handler)(request);
  } catch (http::RefusedParameter& refused) {
    return std::move(refused.response);
  } catch (const storage::StorageError& e) {
    // The server keeps serving: reads may still work, and the fault may pass (a busy lock, freed space).
    log::write(std::string("storage fault on ") + request.method + " " + request.path + ": " + e.what());
    // The kind of storage fault picks the status, code, text and Retry-After delay. A delay of
    // zero or less leaves the header out.
    storage::FaultAnswer answer = storage::answer_for(e.kind());
    http::Response r = http::error_response(request, answer.status, answer.code, answer.message);
    if (answer.retry_after_seconds > 0) r.headers.set("Retry-After", std::to_string(answer.retry_after_seconds));
    return r;
  } catch (const std::exception& e) {
    // Any other exception is logged with the method and path and answered as a 500.
    log::write(std::string("handler error on ") + request.method + " " + request.path + ": " + e.what());
    return refuse(request, 500);
  }
}

http::Response ApiService::handle(http::Request& request) {
  // Preflights are answered by the CORS policy alone, with no routing and no access check.
  if (http::CorsPolicy::is_preflight(request)) return cors_.preflight(request);
  http::Response r = dispatch(request);
  cors_.decorate(request, r);
  return r;
}

}  // namespace vexa::server::app
