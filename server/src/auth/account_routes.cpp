/*
 * Registers the account HTTP endpoints on a route table, each turning a request into a call on
 * Accounts and its outcome into a response. JSON endpoints go through with_body, which parses the
 * object body and hands a BodyReader to the handler. They also go through answer, which maps a
 * Failure to failure_response and a SignedIn to the token JSON. The password-reset pair also
 * serves HTML: GET checks the link and shows a form, and POST accepts either that form or JSON.
 * The handlers capture accounts by reference, so it must outlive every use of the registered
 * routes.
 */
#include "auth/account_routes.hpp"

#include "auth/failure_response.hpp"
#include "auth/texts.hpp"
#include "http/body.hpp"
#include "web/html.hpp"

namespace vexa::server::auth {

using http::Json;
using http::Request;
using http::Response;

// expiresIn is the configured access lifetime, not time left on the token: a lifetime of 15
// minutes always gives 900.
Json to_json(const SignedIn& s, std::chrono::seconds access_lifetime) {
  return Json{{"accessToken", s.access_token},
              {"refreshToken", s.refresh_token},
              {"user", to_json(s.user)},
              {"isNew", s.is_new},
              {"expiresIn", access_lifetime.count()}};
}

namespace {

// Runs `f(body, reader)` on a JSON object body, answering 400 for a malformed one.
template <typename F>
Response with_body(const Request& request, F f) {
  // A body that is not a JSON object ends here with the refusal response the parser built, and f
  // is never called.
  auto parsed = http::parse_json_object(request);
  if (auto* refusal = std::get_if<http::Refusal>(&parsed)) return std::move(refusal->response);
  const Json& body = std::get<Json>(parsed);
  // The reader refers to body, which lives inside parsed, so both stay valid for the whole of f.
  http::BodyReader reader(request, body);
  return f(reader);
}

Response answer(const Request& request, const Outcome<SignedIn>& outcome, std::chrono::seconds lifetime) {
  if (auto* failure = std::get_if<Failure>(&outcome)) return failure_response(request, *failure);
  return http::json_response(200, to_json(std::get<SignedIn>(outcome), lifetime));
}

std::string reset_form(text::Lang lang, const std::string& token, std::optional<text::Text> error) {
  std::string html;
  // Every text placed in the HTML goes through web::escape, including the token echoed back into
  // the hidden field. An error paragraph appears above the form only when one is given.
  if (error) html += "<p class=\"error\">" + web::escape(error->in(lang)) + "</p>";
  html +=
      "<form method=\"post\" action=\"/auth/reset-password\"><input type=\"hidden\" name=\"token\" value=\"" +
      web::escape(token) + "\"><label for=\"p\">" + web::escape(texts::new_password.in(lang)) +
      "</label><input id=\"p\" type=\"password\" name=\"password\" minlength=\"8\" required "
      "autocomplete=\"new-password\"><label for=\"c\">" +
      web::escape(texts::confirm_password.in(lang)) +
      "</label><input id=\"c\" type=\"password\" name=\"confirm\" minlength=\"8\" required "
      "autocomplete=\"new-password\"><button type=\"submit\">" +
      web::escape(texts::change_password.in(lang)) + "</button></form>";
  return html;
}

Response message_page(int status, text::Lang lang, const text::Text& title, const text::Text& body) {
  return web::page(status, lang, title.in(lang), "<p>" + web::escape(body.in(lang)) + "</p>");
}

}  // namespace

void add_account_routes(api::RouteTable& routes, Accounts& accounts, std::chrono::seconds access_lifetime,
                        std::string public_url) {
  routes.add(api::Access::open, "POST", "/auth/guest", [&accounts, access_lifetime](Request& request) {
    return answer(request, accounts.create_guest(request.remote_address), access_lifetime);
  });

  routes.add(api::Access::open, "POST", "/auth/register", [&accounts, access_lifetime](Request& request) {
    return with_body(request, [&](http::BodyReader& body) {
      auto email = body.text("email");
      auto password = body.text("password");
      auto name = body.text("name");
      // Field reads collect their problems in the reader, so all fields are read before one check
      // refuses the request.
      if (!body.ok()) return body.refusal();
      return answer(request,
                    accounts.register_account(email.value_or(""), password.value_or(""), name,
                                              request.remote_address),
                    access_lifetime);
    });
  });

  routes.add(api::Access::open, "POST", "/auth/login", [&accounts, access_lifetime](Request& request) {
    return with_body(request, [&](http::BodyReader& body) {
      auto email = body.text("email");
      auto password = body.text("password");
      if (!body.ok()) return body.refusal();
      // A missing or empty password is refused here before Accounts is asked, while a missing
      // email is passed on as an empty string.
      if (!password || password->empty())
        return failure_response(request, Failure{Fault::invalid_input, texts::password_required});
      return answer(request, accounts.login(email.value_or(""), *password, request.remote_address),
                    access_lifetime);
    });
  });

  routes.add(api::Access::signed_in, "POST", "/auth/upgrade-guest",
             [&accounts, access_lifetime](Request& request, const api::Caller& caller) {
               return with_body(request, [&](http::BodyReader& body) {
                 auto email = body.text("email");
                 auto password = body.text("password");
                 auto name = body.text("name");
                 if (!body.ok()) return body.refusal();
                 return answer(request,
                               accounts.upgrade_guest(caller.principal(), email.value_or(""),
                                                      password.value_or(""), name, request.remote_address),
                               access_lifetime);
               });
             });

  routes.add(api::Access::open, "POST", "/auth/refresh", [&accounts, access_lifetime](Request& request) {
    return with_body(request, [&](http::BodyReader& body) {
      auto token = body.text("refreshToken");
      if (!body.ok()) return body.refusal();
      return answer(request, accounts.refresh(token.value_or("")), access_lifetime);
    });
  });

  routes.add(api::Access::optional_sign_in, "POST", "/auth/logout",
             [&accounts](Request& request, const api::Caller& caller) {
               return with_body(request, [&](http::BodyReader& body) {
                 auto token = body.text("refreshToken");
                 if (!body.ok()) return body.refusal();
                 // Logout works with or without a signed-in caller. The optional principal and the
                 // optional token both go to Accounts as they are.
                 auto outcome = accounts.logout(caller.optional_principal(), token);
                 if (auto* failure = std::get_if<Failure>(&outcome))
                   return failure_response(request, *failure);
                 return http::json_response(200, Json{{"ok", true}});
               });
             });

  routes.add(api::Access::signed_in, "GET", "/auth/me", [](Request&, const api::Caller& caller) {
    return http::json_response(200, to_json(caller.principal().user));
  });

  routes.add(api::Access::signed_in, "DELETE", "/users/me", [&accounts](Request&, const api::Caller& caller) {
    // The answer is 204 with no body once delete_account returns.
    accounts.delete_account(caller.principal());
    Response r;
    r.status = 204;
    return r;
  });

  routes.add(api::Access::open, "POST", "/auth/forgot-password", [&accounts, public_url](Request& request) {
    return with_body(request, [&](http::BodyReader& body) {
      auto email = body.text("email");
      if (!body.ok()) return body.refusal();
      // The same answer whether or not the address has an account.
      auto outcome = accounts.request_password_reset(email.value_or(""), public_url, request.remote_address);
      if (auto* failure = std::get_if<Failure>(&outcome)) return failure_response(request, *failure);
      std::string message(texts::reset_sent.in(request.lang()));
      return http::json_response(200, Json{{"ok", true}, {"message", message}});
    });
  });

  routes.add(api::Access::open, "GET", "/auth/reset-password", [&accounts](Request& request) {
    text::Lang lang = request.lang();
    // A missing token becomes an empty string and is checked by reset_link_usable like any other.
    std::string token = request.query_param("token").value_or("");
    if (!accounts.reset_link_usable(token))
      return message_page(400, lang, texts::reset_title, texts::reset_invalid);
    return web::page(200, lang, texts::reset_title.in(lang), reset_form(lang, token, std::nullopt));
  });

  // The page's form posts here; programs may post JSON {token, password} instead.
  routes.add(api::Access::open, "POST", "/auth/reset-password", [&accounts](Request& request) {
    text::Lang lang = request.lang();
    auto type = request.headers.get("Content-Type").value_or("");
    // The Content-Type prefix decides the shape. JSON bodies get JSON answers; anything else is
    // read as form fields with util::parse_query and answered with HTML pages.
    if (type.starts_with("application/json")) {
      return with_body(request, [&](http::BodyReader& body) {
        auto token = body.text("token");
        auto password = body.text("password");
        if (!body.ok()) return body.refusal();
        auto outcome = accounts.reset_password(token.value_or(""), password.value_or(""));
        if (auto* failure = std::get_if<Failure>(&outcome)) return failure_response(request, *failure);
        return http::json_response(200, Json{{"ok", true}});
      });
    }
    auto form = util::parse_query(request.body);
    std::string token = util::find_param(form, "token").value_or("");
    std::string password = util::find_param(form, "password").value_or("");
    // A missing confirm field defaults to the password itself, so a form sending only token and
    // password is not refused as a mismatch. The JSON path never compares a confirmation.
    std::string confirm = util::find_param(form, "confirm").value_or(password);
    if (password != confirm)
      return web::page(400, lang, texts::reset_title.in(lang),
                       reset_form(lang, token, texts::passwords_differ));
    auto outcome = accounts.reset_password(token, password);
    if (auto* failure = std::get_if<Failure>(&outcome)) {
      // An invalid_reset failure shows the same page as an unusable link on GET, because showing
      // the form again with that token would not help. Other failures show the form again with the
      // token and the failure's message.
      if (failure->fault == Fault::invalid_reset)
        return message_page(400, lang, texts::reset_title, texts::reset_invalid);
      return web::page(400, lang, texts::reset_title.in(lang), reset_form(lang, token, failure->message));
    }
    return message_page(200, lang, texts::password_changed_title, texts::password_changed_body);
  });
}

}  // namespace vexa::server::auth
