/*
 * Resolves who is calling a route from its access level and the request's bearer token, and wraps
 * the result in a Caller for the handler. admit returns either that Caller or a finished refusal.
 * Open routes ignore any token, and optional sign-in keeps a valid token and drops the rest.
 * Signed-in routes let status probes through without a user, and admin routes also check the
 * user's role.
 */
#include "api/access.hpp"

#include <stdexcept>

#include "auth/failure_response.hpp"
#include "auth/texts.hpp"
#include "http/json.hpp"

namespace vexa::server::api {
namespace {

constexpr text::Text admin_only{"Administrator access required", "Se necesita acceso de administrador"};

http::Response unauthenticated(const http::Request& request) {
  return auth::failure_response(request,
                                auth::Failure{auth::Fault::unauthenticated, auth::texts::not_authenticated});
}

// A request without a bearer token gives nullopt without asking the authenticator. Otherwise
// whatever authenticate returns for the token is the result.
std::optional<auth::Principal> bearer(const http::Request& request, auth::Authenticator& authenticator) {
  auto token = request.bearer_token();
  if (!token) return std::nullopt;
  return authenticator.authenticate(*token);
}

}  // namespace

// Human-readable names for the access levels. "?" is returned only for a value outside the enum.
std::string_view name(Access access) {
  switch (access) {
    case Access::open:
      return "open";
    case Access::optional_sign_in:
      return "optional sign-in";
    case Access::signed_in:
      return "signed in";
    case Access::admin:
      return "admin";
  }
  return "?";
}

// Has no principal and sets only the probe flag, so signed_in() is false and principal() throws
// for it.
Caller Caller::status_probe() {
  Caller c;
  c.status_probe_ = true;
  return c;
}

const auth::Principal& Caller::principal() const {
  if (!principal_) throw std::logic_error("this caller is not signed in");
  return *principal_;
}

// Returns false instead of throwing when nobody is signed in, so open routes can ask it too.
bool Caller::admin() const { return principal_ && principal_->user.role == auth::role_admin; }

std::optional<std::string> Caller::optional_user_id() const {
  if (!principal_) return std::nullopt;
  return principal_->user.id;
}

std::variant<Caller, http::Response> admit(Access access, const http::Request& request,
                                           auth::Authenticator& authenticator) {
  switch (access) {
    case Access::open:
      return Caller{};
    case Access::optional_sign_in:
      // A missing or rejected token on an optional route leads to an anonymous caller, not a 401.
      if (auto principal = bearer(request, authenticator)) return Caller{std::move(*principal)};
      return Caller{};
    case Access::signed_in:
      // The status report checks that the signed-in services answer; its probes carry no user.
      if (request.status_probe) return Caller::status_probe();
      if (auto principal = bearer(request, authenticator)) return Caller{std::move(*principal)};
      return unauthenticated(request);
    case Access::admin: {
      // Admin routes have no status-probe exception. No usable token gives 401, and a valid token
      // whose role is not admin gives 403 with a localized text.
      auto principal = bearer(request, authenticator);
      if (!principal) return unauthenticated(request);
      if (principal->user.role != auth::role_admin)
        return http::error_response(request, 403, "forbidden", admin_only);
      return Caller{std::move(*principal)};
    }
  }
  // Reached only for a value outside the enum, and refused as unauthenticated.
  return unauthenticated(request);
}

}  // namespace vexa::server::api
