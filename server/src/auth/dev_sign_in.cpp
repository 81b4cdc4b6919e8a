/*
 * Serves a local form that imitates a provider's sign-in page and feeds its result into the
 * server's own provider callbacks. GET renders the form and carries the query's state and nonce in
 * hidden fields. POST reads them back with the email and name and asks the LocalIdentityIssuer for
 * a code, plus an identity token for apple. It then either redirects to the google callback with
 * them in the query or returns a form the browser posts to the apple callback. A third route
 * returns a token and code as JSON instead. Only the provider names google and apple are routed;
 * any other name gets 404.
 */
#include "auth/dev_sign_in.hpp"

#include "auth/texts.hpp"
#include "auth/validation.hpp"
#include "http/body.hpp"
#include "http/json.hpp"
#include "web/html.hpp"

namespace vexa::server::auth {

using http::Json;
using http::Request;
using http::Response;

namespace {

bool known_provider(const std::string& p) { return p == "google" || p == "apple"; }

// Both the name and the value are HTML-escaped before they are placed in the attribute.
std::string hidden(std::string_view name, std::string_view value) {
  return "<input type=\"hidden\" name=\"" + web::escape(name) + "\" value=\"" + web::escape(value) + "\">";
}

// The subject comes from subject_for applied to the email alone.
Identity identity_for(const std::string& provider, const std::string& email,
                      const std::optional<std::string>& name) {
  return Identity{provider, LocalIdentityIssuer::subject_for(email), email, name};
}

Response sign_in_page(const Request& request, const std::string& provider) {
  text::Lang lang = request.lang();
  auto query = util::parse_query(request.query);
  // A missing state or nonce becomes an empty string and is still posted back.
  std::string state = util::find_param(query, "state").value_or("");
  std::string nonce = util::find_param(query, "nonce").value_or("");
  const text::Text& intro = provider == "google" ? texts::dev_sign_in_google : texts::dev_sign_in_apple;
  std::string html =
      "<p>" + web::escape(intro.in(lang)) + "</p><form method=\"post\" action=\"/dev/sign-in/" + provider +
      "\">" + hidden("state", state) + hidden("nonce", nonce) + "<label for=\"e\">" +
      web::escape(texts::email_label.in(lang)) +
      "</label><input id=\"e\" type=\"email\" name=\"email\" value=\"person@example.com\" required>"
      "<label for=\"n\">" +
      web::escape(texts::name_label.in(lang)) +
      "</label><input id=\"n\" name=\"name\" value=\"Local Person\">"
      "<button type=\"submit\" name=\"action\" value=\"continue\">" +
      web::escape(texts::continue_label.in(lang)) +
      "</button> <button class=\"secondary\" type=\"submit\" name=\"action\" value=\"cancel\" "
      "formnovalidate>" +
      web::escape(texts::cancel_label.in(lang)) + "</button></form>";
  Response r = web::page(200, lang, texts::dev_sign_in_title.in(lang), html);
  // The chain continues to the callback and, for the web build, to the page's own origin.
  r.headers.set("Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'");
  return r;
}

Response complete(const Request& request, const std::string& provider, LocalIdentityIssuer& issuer) {
  auto form = util::parse_query(request.body);
  std::string state = util::find_param(form, "state").value_or("");
  // Cancel skips email validation; only a continue with an invalid email redraws the form through
  // sign_in_page.
  bool cancel = util::find_param(form, "action").value_or("") == "cancel";
  auto email = normalise_email(util::find_param(form, "email").value_or(""));
  if (!cancel && std::holds_alternative<text::Text>(email)) return sign_in_page(request, provider);
  std::optional<std::string> name = util::find_param(form, "name");
  // An empty name field counts as no name.
  if (name && name->empty()) name.reset();

  if (provider == "google") {
    // state is echoed back in both outcomes; a cancel sends error=access_denied where a continue
    // would send the code.
    util::QueryParams back = {{"state", state}};
    if (cancel) {
      back.emplace_back("error", "access_denied");
    } else {
      back.emplace_back("code",
                        issuer.issue_code(identity_for(provider, std::get<std::string>(email), name)));
    }
    Response r;
    r.status = 302;
    r.headers.set("Location", "/auth/google/callback?" + util::build_query(back));
    return r;
  }

  // Apple answers with a form the browser posts to the callback.
  text::Lang lang = request.lang();
  std::string fields = hidden("state", state);
  if (cancel) {
    fields += hidden("error", "user_cancelled_authorize");
  } else {
    // The apple identity carries no name; the name travels only in the separate user JSON, as
    // firstName with an empty lastName.
    Identity identity = identity_for(provider, std::get<std::string>(email), std::nullopt);
    std::string nonce = util::find_param(form, "nonce").value_or("");
    fields += hidden("code", issuer.issue_code(identity));
    fields +=
        hidden("id_token", issuer.issue_identity_token(
                               identity, nonce.empty() ? std::nullopt : std::optional<std::string>(nonce)));
    Json user = {{"email", std::get<std::string>(email)}};
    if (name) user["name"] = {{"firstName", *name}, {"lastName", ""}};
    fields += hidden("user", user.dump());
  }
  std::string html = "<form method=\"post\" action=\"/auth/apple/callback\">" + fields +
                     "<button type=\"submit\">" + web::escape(texts::continue_label.in(lang)) +
                     "</button></form>";
  Response r = web::page(200, lang, texts::dev_sign_in_title.in(lang), html);
  r.headers.set("Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'");
  return r;
}

}  // namespace

void add_dev_sign_in_routes(api::RouteTable& routes, LocalIdentityIssuer& issuer) {
  routes.add(api::Access::open, "GET", "/dev/sign-in/{provider}", [](Request& request) {
    std::string provider = request.param("provider").value_or("");
    if (!known_provider(provider))
      return http::error_response(request, 404, "not_found", http::errors::not_found);
    return sign_in_page(request, provider);
  });

  // The POST routes capture issuer by reference, so it must outlive the route table.
  routes.add(api::Access::open, "POST", "/dev/sign-in/{provider}", [&issuer](Request& request) {
    std::string provider = request.param("provider").value_or("");
    if (!known_provider(provider))
      return http::error_response(request, 404, "not_found", http::errors::not_found);
    return complete(request, provider, issuer);
  });

  routes.add(api::Access::open, "POST", "/dev/identity/{provider}/token", [&issuer](Request& request) {
    std::string provider = request.param("provider").value_or("");
    if (!known_provider(provider))
      return http::error_response(request, 404, "not_found", http::errors::not_found);
    auto parsed = http::parse_json_object(request);
    if (auto* refusal = std::get_if<http::Refusal>(&parsed)) return std::move(refusal->response);
    http::BodyReader body(request, std::get<Json>(parsed));
    auto email_text = body.text("email");
    auto name = body.text("name");
    // Unlike the form path, a nonce that is present but empty is passed on as given rather than
    // dropped.
    auto nonce = body.text("nonce");
    if (!body.ok()) return body.refusal();
    auto email = normalise_email(email_text.value_or(""));
    if (auto* why = std::get_if<text::Text>(&email))
      return http::error_response(request, 400, "invalid_input", *why);
    Identity identity = identity_for(provider, std::get<std::string>(email), name);
    return http::json_response(200, Json{{"identityToken", issuer.issue_identity_token(identity, nonce)},
                                         {"authorizationCode", issuer.issue_code(identity)}});
  });
}

}  // namespace vexa::server::auth
