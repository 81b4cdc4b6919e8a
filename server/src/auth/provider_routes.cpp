/*
 * Serves the HTTP routes for Google and Apple sign-in. The provider callbacks redeem a code or
 * verify a token and hand the result to `finish`. `finish` checks the `state` value and signs in
 * through `Accounts`. It then either redirects the web build back to its page with the tokens, or
 * stores the result in the app's poll. The app must first register a session id and secret with
 * `open_poll` and then poll with both. The native Apple route checks a nonce-bound token and
 * answers with the tokens directly.
 */
#include "auth/provider_routes.hpp"

#include "auth/account_routes.hpp"
#include "auth/failure_response.hpp"
#include "auth/texts.hpp"
#include "http/body.hpp"
#include "http/json.hpp"
#include "log/log.hpp"
#include "util/crypto.hpp"
#include "web/html.hpp"

namespace vexa::server::auth {

using http::Json;
using http::Request;
using http::Response;

namespace {

// Decoded form of the `state` value the provider hands back.
struct State {
  std::string id;
  std::optional<std::string> origin;  // set by the web build: where to return with the tokens
};

// "<poll id>" from the app, or "<id>|<page origin>" from the web build.
std::optional<State> parse_state(std::string_view state) {
  // "abc|O" gives id "abc" and origin "O". Without a bar, `substr(0, npos)` keeps the whole text
  // as the id.
  auto bar = state.find('|');
  State s{std::string(state.substr(0, bar)), std::nullopt};
  if (!SignInPolls::valid_id(s.id)) return std::nullopt;
  if (bar != std::string_view::npos) s.origin = std::string(state.substr(bar + 1));
  return s;
}

// An HTML page in the request's language, with the body text escaped.
Response page_for(const Request& request, int status, const text::Text& title, const text::Text& body) {
  text::Lang lang = request.lang();
  return web::page(status, lang, title.in(lang), "<p>" + web::escape(body.in(lang)) + "</p>");
}

Response error_json(const Request& request, int status, std::string_view code, const text::Text& message) {
  return http::error_response(request, status, code, message);
}

}  // namespace

// Poll registrations are limited per remote address to `poll_registrations_per_address` within any
// ten minutes.
ProviderSignIn::ProviderSignIn(Accounts& accounts, SignInPolls& polls, IdentityProvider& google,
                               IdentityProvider& apple, std::function<bool(std::string_view)> origin_allowed,
                               std::chrono::seconds access_lifetime)
    : accounts_(accounts),
      polls_(polls),
      google_(google),
      apple_(apple),
      origin_allowed_(std::move(origin_allowed)),
      access_lifetime_(access_lifetime),
      clock_(util::system_clock()),
      registrations_(poll_registrations_per_address, std::chrono::minutes(10)) {}

// The state is checked before the identity, so a bad or foreign state never touches an existing
// poll.
Response ProviderSignIn::finish(const Request& request, std::string_view provider, std::string_view state_text,
                                const util::Result<Identity>& identity, bool cancelled) {
  auto state = parse_state(state_text);
  if (!state) return page_for(request, 400, texts::sign_in_failed_title, texts::invalid_session_id);
  // An origin the allow-list rejects gets no tokens at all, even with a valid identity.
  if (state->origin && !origin_allowed_(*state->origin)) {
    // Tokens go back only to pages this server serves.
    return page_for(request, 400, texts::sign_in_failed_title, texts::return_not_allowed);
  }
  // An app's sign-in must have been registered by that app; a made-up or expired id gets no account.
  if (!state->origin && !polls_.registered(state->id, provider))
    return page_for(request, 400, texts::sign_in_failed_title, texts::unknown_sign_in);
  // A cancellation answers 200 and is not logged, while a provider failure answers 401 and is
  // logged. Both mark the poll failed, so a polling app learns of them.
  if (!identity) {
    const text::Text& why = cancelled ? texts::sign_in_cancelled : texts::provider_failed;
    if (!cancelled) log::write("provider sign-in refused: " + identity.error().message);
    polls_.fail(state->id, provider, why);
    return page_for(request, cancelled ? 200 : 401, texts::sign_in_failed_title, texts::sign_in_failed_body);
  }
  auto outcome = accounts_.sign_in_with(*identity);
  // An account-level refusal is passed on to the poll with its own message, while the page shows
  // only the generic text.
  if (auto* failure = std::get_if<Failure>(&outcome)) {
    polls_.fail(state->id, provider, failure->message);
    return page_for(request, 400, texts::sign_in_failed_title, texts::sign_in_failed_body);
  }
  const SignedIn& signed_in = std::get<SignedIn>(outcome);
  // Web build: the tokens travel in the URL fragment, which browsers do not send to servers,
  // giving "O/#auth-callback?accessToken=…&refreshToken=…&user=…&state=<id>".
  if (state->origin) {
    util::QueryParams fragment = {{"accessToken", signed_in.access_token},
                                  {"refreshToken", signed_in.refresh_token},
                                  {"user", to_json(signed_in.user).dump()},
                                  {"state", state->id}};
    Response r;
    r.status = 302;
    r.headers.set("Location", *state->origin + "/#auth-callback?" + util::build_query(fragment));
    // These two headers keep the redirect out of caches and keep the token-bearing URL out of
    // Referer headers.
    r.headers.set("Cache-Control", "no-store");
    r.headers.set("Referrer-Policy", "no-referrer");
    return r;
  }
  // App flow: the full signed-in JSON waits in the poll for the app, and the browser only sees a
  // success page.
  polls_.complete(state->id, provider, to_json(signed_in, access_lifetime_).dump());
  return page_for(request, 200, texts::signed_in_title, texts::signed_in_body);
}

namespace {

struct PollRequest {
  std::string session;
  std::string secret;
};

// {"session", "secret"}: both well formed, or a ready 400.
std::variant<PollRequest, Response> read_poll_request(const Request& request) {
  // Malformed JSON and field-type problems come back as the reader's ready refusals, before the id
  // and secret formats are checked.
  auto parsed = http::parse_json_object(request);
  if (auto* refusal = std::get_if<http::Refusal>(&parsed)) return std::move(refusal->response);
  http::BodyReader body(request, std::get<Json>(parsed));
  auto session = body.text("session");
  auto secret = body.text("secret");
  if (!body.ok()) return body.refusal();
  if (!session || !SignInPolls::valid_id(*session))
    return error_json(request, 400, "invalid_session", texts::invalid_session_id);
  if (!secret || !SignInPolls::valid_secret(*secret))
    return error_json(request, 400, "invalid_secret", texts::invalid_poll_secret);
  return PollRequest{std::move(*session), std::move(*secret)};
}

}  // namespace

Response ProviderSignIn::open_poll(const Request& request, std::string_view provider) {
  auto read = read_poll_request(request);
  if (auto* refused = std::get_if<Response>(&read)) return std::move(*refused);
  const auto& asked = std::get<PollRequest>(read);
  // The body is checked before the limiter, so malformed requests use none of the address's quota.
  // A nonzero result is the wait in milliseconds, reported as a rate-limit failure.
  if (auto wait = registrations_.admit("address:" + request.remote_address, clock_())) {
    return failure_response(request, Failure{Fault::rate_limited, texts::too_many_attempts, wait});
  }
  // Each registration holds a table entry, so a full table answers 503 and asks the app to retry
  // in a minute.
  switch (polls_.open(asked.session, provider, asked.secret)) {
    case SignInPolls::Registration::registered:
      return http::json_response(201, Json{{"ok", true}});
    case SignInPolls::Registration::taken:
      return error_json(request, 409, "session_taken", texts::sign_in_session_taken);
    case SignInPolls::Registration::full: {
      Response r = error_json(request, 503, "busy", texts::sign_ins_full);
      r.headers.set("Retry-After", "60");
      return r;
    }
  }
  // Reached only if `open` returns a value outside the three cases.
  return error_json(request, 500, "internal", http::errors::internal);
}

Response ProviderSignIn::poll(const Request& request, std::string_view provider) {
  auto read = read_poll_request(request);
  if (auto* refused = std::get_if<Response>(&read)) return std::move(*refused);
  const auto& asked = std::get<PollRequest>(read);
  // Each state maps to one status: unknown 404, pending 204, ready 200, failed 401, gone 410.
  auto state = polls_.poll(asked.session, provider, asked.secret);
  if (std::holds_alternative<SignInPolls::Unknown>(state))
    return error_json(request, 404, "unknown_session", texts::unknown_sign_in);
  if (std::holds_alternative<SignInPolls::Pending>(state)) {
    Response r;
    r.status = 204;
    r.headers.set("Cache-Control", "no-store");
    return r;
  }
  if (auto* ready = std::get_if<SignInPolls::Ready>(&state)) {
    // The stored body is already JSON, so it is sent as text, and `no-store` keeps its tokens out
    // of caches.
    Response r = http::text_response(200, ready->body, "application/json");
    r.headers.set("Cache-Control", "no-store");
    return r;
  }
  if (auto* failed = std::get_if<SignInPolls::Failed>(&state))
    return error_json(request, 401, "sign_in_failed", failed->message);
  return error_json(request, 410, "sign_in_gone", std::get<SignInPolls::Gone>(state).message);
}

Response ProviderSignIn::apple_native(const Request& request) {
  auto parsed = http::parse_json_object(request);
  if (auto* refusal = std::get_if<http::Refusal>(&parsed)) return std::move(refusal->response);
  http::BodyReader body(request, std::get<Json>(parsed));
  auto token = body.text("identityToken");
  auto nonce = body.text("nonce");
  auto email = body.text("email");
  auto full_name = body.text("fullName");
  body.text("authorizationCode");
  if (!body.ok()) return body.refusal();
  // An empty token or nonce is refused before any verification work is done.
  if (!token || token->empty())
    return error_json(request, 400, "invalid_input", texts::identity_token_required);
  if (!nonce || nonce->empty()) return error_json(request, 400, "invalid_input", texts::nonce_required);

  // The native sign-in asked for the token with the SHA-256 of the raw nonce, as lower-case hex.
  std::string nonce_hash = util::hex_encode(util::sha256(*nonce));
  auto identity = apple_.verify_identity_token(*token, nonce_hash);
  if (!identity) {
    log::write("native Apple sign-in refused: " + identity.error().message);
    return error_json(request, 401, "sign_in_failed", texts::provider_failed);
  }
  // The provider sends the e-mail and name only the first time; the token may lack them.
  if (!identity->email && email && !email->empty()) identity->email = email;
  if (!identity->name && full_name && !full_name->empty()) identity->name = full_name;
  auto outcome = accounts_.sign_in_with(*identity);
  if (auto* failure = std::get_if<Failure>(&outcome)) return failure_response(request, *failure);
  // No poll is involved here: the tokens go straight back in the response.
  return http::json_response(200, to_json(std::get<SignedIn>(outcome), access_lifetime_));
}

void ProviderSignIn::add_routes(api::RouteTable& routes) {
  routes.add(api::Access::open, "GET", "/auth/google/callback", [this](Request& request) {
    // Any `error` parameter counts as a cancellation, whatever its value.
    auto query = util::parse_query(request.query);
    std::string state = util::find_param(query, "state").value_or("");
    if (util::find_param(query, "error"))
      return finish(request, "google", state, util::Error{"cancelled at the provider"}, true);
    return finish(request, "google", state, google_.redeem_code(util::find_param(query, "code").value_or("")),
                  false);
  });

  // The provider posts the form here (response mode "form_post").
  routes.add(api::Access::open, "POST", "/auth/apple/callback", [this](Request& request) {
    // Apple posts a form body, which is parsed like a query string.
    auto form = util::parse_query(request.body);
    std::string state = util::find_param(form, "state").value_or("");
    if (util::find_param(form, "error"))
      return finish(request, "apple", state, util::Error{"cancelled at the provider"}, true);
    // No nonce hash is given here, so the nonce check is skipped.
    auto identity =
        apple_.verify_identity_token(util::find_param(form, "id_token").value_or(""), std::nullopt);
    if (identity && !identity->name) {
      // First sign-in only: {"name": {"firstName", "lastName"}, "email"}.
      auto parsed = http::parse_json(util::find_param(form, "user").value_or(""));
      Json user = std::holds_alternative<Json>(parsed) ? std::get<Json>(std::move(parsed)) : Json();
      if (user.is_object() && user.contains("name") && user["name"].is_object()) {
        std::string first = user["name"].value("firstName", "");
        std::string last = user["name"].value("lastName", "");
        // "Ada" and "Lovelace" give "Ada Lovelace", and "Ada" with an empty last name gives "Ada".
        // If both are empty, the name stays unset.
        std::string full = first + (first.empty() || last.empty() ? "" : " ") + last;
        if (!full.empty()) identity->name = full;
      }
    }
    return finish(request, "apple", state, identity, false);
  });

  // The app registers its sign-in (id and secret) before it opens the provider, then polls with both.
  for (std::string_view provider : {"google", "apple"}) {
    std::string base = "/auth/" + std::string(provider);
    routes.add(api::Access::open, "POST", base + "/poll-session",
               [this, provider](Request& request) { return open_poll(request, provider); });
    routes.add(api::Access::open, "POST", base + "/poll",
               [this, provider](Request& request) { return poll(request, provider); });
  }
  // Native Apple sign-in, which posts its token directly instead of going through a browser
  // callback.
  routes.add(api::Access::open, "POST", "/auth/apple",
             [this](Request& request) { return apple_native(request); });
}

}  // namespace vexa::server::auth
