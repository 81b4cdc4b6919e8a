#pragma once

#include <optional>
#include <string>
#include <variant>

#include "auth/authenticator.hpp"
#include "auth/user.hpp"
#include "http/message.hpp"

// Who may call a route, and who is calling: every route declares its access where it is registered, and one
// check (`admit`) runs before any handler.
namespace vexa::server::api {

enum class Access {
  open,              // anyone; the handler is not told who is calling
  optional_sign_in,  // anyone; the handler gets the user when a valid token comes along (a bad one is
                     // ignored)
  signed_in,         // a valid access token (guests too); 401 otherwise
  admin,             // a valid access token of an ADMIN; 401 without one, 403 for everyone else
};

std::string_view name(Access access);

// The caller as the access check resolved it.
class Caller {
 public:
  // Nobody signed in.
  Caller() = default;
  explicit Caller(auth::Principal principal) : principal_(std::move(principal)) {}
  // A probe of the status report, asked inside the process: it passes signed-in routes without a user.
  static Caller status_probe();

  bool signed_in() const { return principal_.has_value(); }
  bool is_status_probe() const { return status_probe_; }
  // The signed-in user. Only for a caller that is signed in: signed-in and admin routes can rely on it,
  // except when a status probe asks (it throws then, and the probe reports a failure).
  const auth::Principal& principal() const;
  const std::string& user_id() const { return principal().user.id; }
  const std::string& role() const { return principal().user.role; }
  bool admin() const;
  // The user (or id) when one is signed in.
  const std::optional<auth::Principal>& optional_principal() const { return principal_; }
  std::optional<std::string> optional_user_id() const;

 private:
  std::optional<auth::Principal> principal_;
  bool status_probe_ = false;
};

// Decides whether `request` may reach a route of this access: the caller to hand to the handler, or the
// answer that refuses it (401 with WWW-Authenticate, 403).
std::variant<Caller, http::Response> admit(Access access, const http::Request& request,
                                           auth::Authenticator& authenticator);

}  // namespace vexa::server::api
