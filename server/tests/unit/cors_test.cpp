/*
 * Tests CorsPolicy, built from a list of allowed origins. preflight answers OPTIONS checks,
 * decorate adds headers to ordinary responses, and is_preflight tells the two apart. A listed
 * origin gets 204 with its own origin echoed plus the allowed headers and methods; any other
 * origin gets 403 with no allow-origin header.
 */
#include "http/cors.hpp"

#include <gtest/gtest.h>

namespace vexa::server::http {
namespace {

// Builds the preflight a browser sends before a POST that carries authorization and content-type
// headers.
Request preflight_from(std::string origin) {
  Request r;
  r.method = "OPTIONS";
  r.set_target("/auth/me");
  r.headers.add("Origin", std::move(origin));
  r.headers.add("Access-Control-Request-Method", "POST");
  r.headers.add("Access-Control-Request-Headers", "authorization, content-type");
  return r;
}

TEST(Cors, PreflightAnswersListedOriginsOnly) {
  // The second origin is configured with a trailing slash yet matches the slash-less Origin
  // header, so listed origins are compared without it.
  CorsPolicy policy({"vexa-app://app", "http://127.0.0.1:3002/"});
  for (std::string origin : {"vexa-app://app", "http://127.0.0.1:3002"}) {
    Response r = policy.preflight(preflight_from(origin));
    EXPECT_EQ(r.status, 204) << origin;
    EXPECT_EQ(r.headers.get("Access-Control-Allow-Origin"), origin);
    auto headers = std::string(r.headers.get("Access-Control-Allow-Headers").value_or(""));
    for (auto h : {"Authorization", "Content-Type", "X-Device-Id", "Accept"}) {
      EXPECT_NE(headers.find(h), std::string::npos) << h;
    }
    EXPECT_NE(std::string(r.headers.get("Access-Control-Allow-Methods").value_or("")).find("DELETE"),
              std::string::npos);
  }
  // Near misses are refused: another port, a longer host after the scheme, and the literal null
  // origin.
  for (std::string origin : {"http://evil.example", "null", "http://127.0.0.1:3003", "vexa-app://app.evil"}) {
    Response r = policy.preflight(preflight_from(origin));
    EXPECT_EQ(r.status, 403) << origin;
    EXPECT_FALSE(r.headers.has("Access-Control-Allow-Origin")) << origin;
  }
}

TEST(Cors, ActualResponsesNameTheOriginOnlyWhenListed) {
  CorsPolicy policy({"vexa-app://app"});
  Request request;
  request.method = "GET";
  request.headers.add("Origin", "vexa-app://app");
  Response allowed;
  policy.decorate(request, allowed);
  EXPECT_EQ(allowed.headers.get("Access-Control-Allow-Origin"), "vexa-app://app");
  // Vary: Origin goes with the echoed origin, because the header's value depends on the request.
  EXPECT_EQ(allowed.headers.get("Vary"), "Origin");

  request.headers.set("Origin", "http://elsewhere");
  Response other;
  policy.decorate(request, other);
  EXPECT_FALSE(other.headers.has("Access-Control-Allow-Origin"));
}

TEST(Cors, OnlyOptionsWithOriginAndRequestMethodIsAPreflight) {
  Request r = preflight_from("vexa-app://app");
  EXPECT_TRUE(CorsPolicy::is_preflight(r));
  // Without Access-Control-Request-Method, an OPTIONS request that carries Origin is not a
  // preflight.
  r.headers.remove("Access-Control-Request-Method");
  EXPECT_FALSE(CorsPolicy::is_preflight(r));
}

}  // namespace
}  // namespace vexa::server::http
