/*
 * Checks how the router matches method and path: literal and {name} segments, percent-decoding of
 * captured values, HEAD served by a GET route, the other methods registered for a path, and
 * literal segments taking precedence over parameters. Each handler answers with its own tag as the
 * body, so running the matched handler shows which route won.
 */
#include "http/router.hpp"

#include <gtest/gtest.h>

namespace vexa::server::http {
namespace {

// The tag is captured by value, so the handler stays valid after the argument is gone.
Handler tagged(std::string tag) {
  return [tag](Request&) { return text_response(200, tag); };
}

// Returns an empty string when nothing matched, so a failed match compares unequal to every tag
// instead of calling through a null handler.
std::string run(const Router::Match& m) {
  Request r;
  return m.handler ? (*m.handler)(r).body : "";
}

TEST(Router, MatchesLiteralsAndDecodedParameters) {
  Router router;
  router.add("GET", "/health", tagged("health"));
  router.add("GET", "/auth/{provider}/poll", tagged("poll"));
  router.add("POST", "/app/announcement/{id}/dismiss", tagged("dismiss"));

  auto m = router.match("GET", "/auth/google/poll");
  EXPECT_EQ(run(m), "poll");
  EXPECT_EQ(m.params, (std::vector<std::pair<std::string, std::string>>{{"provider", "google"}}));

  // The encoded "%2F" stays inside one parameter and decodes to "/" only after matching, so the
  // five-segment route still matches and the value is "spring sale/2".
  auto d = router.match("POST", "/app/announcement/spring%20sale%2F2/dismiss");
  EXPECT_EQ(run(d), "dismiss");
  EXPECT_EQ(d.params[0].second, "spring sale/2");

  // A HEAD request to a path registered only for GET is answered by the GET handler.
  EXPECT_EQ(run(router.match("HEAD", "/health")), "health");
  // An extra segment, an empty segment and a malformed escape all leave the match without a
  // handler.
  EXPECT_FALSE(router.match("GET", "/health/extra").handler);
  EXPECT_FALSE(router.match("GET", "/auth//poll").handler);
  EXPECT_FALSE(router.match("GET", "/auth/%zz/poll").handler);
}

TEST(Router, ReportsOtherMethodsOfAKnownPath) {
  Router router;
  router.add("GET", "/users/me", tagged("get"));
  router.add("DELETE", "/users/me", tagged("delete"));
  auto m = router.match("POST", "/users/me");
  EXPECT_FALSE(m.handler);
  // The methods come back in registration order, and an unknown path gives an empty list, so a
  // caller can tell a wrong method from an unknown path.
  EXPECT_EQ(m.allowed_methods, (std::vector<std::string>{"GET", "DELETE"}));
  EXPECT_TRUE(router.match("PUT", "/nothing").allowed_methods.empty());
}

TEST(Router, LiteralSegmentsWinOverParameters) {
  Router router;
  router.add("GET", "/stocks/{symbol}/earnings", tagged("param"));
  // The literal route is added after the parameter route and still wins, so precedence does not
  // depend on the order of add calls.
  router.add("GET", "/stocks/quote/earnings", tagged("literal"));
  EXPECT_EQ(run(router.match("GET", "/stocks/quote/earnings")), "literal");
  EXPECT_EQ(run(router.match("GET", "/stocks/AAPL/earnings")), "param");
}

}  // namespace
}  // namespace vexa::server::http
