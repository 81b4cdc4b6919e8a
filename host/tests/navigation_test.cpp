/*
 * Checks the navigation filters. main_window_may_navigate decides from the URI alone.
 * sign_in_navigation builds from a deployment the set that sign_in_window_may_navigate checks each
 * URI against. The cases fix which origins and paths pass, and how look-alike hosts, ports, user
 * info and other schemes are refused.
 */
#include "security/navigation.hpp"

#include <gtest/gtest.h>

#include "support/fake_host.hpp"

namespace vexa::host::security {
namespace {

struct Case {
  const char* uri;
  bool allowed;
};

TEST(MainWindowNavigation, OnlyTheHostsOwnPage) {
  // Only the app origin with that exact host passes, with no port or user info, in any case and
  // with any path or fragment, plus about:blank and about:srcdoc. The scheme without slashes, the
  // origin inside another URL's path, a blob of the own origin and the empty string all fail.
  const Case cases[] = {
      {"vexa-app://app/index.html", true},
      {"vexa-app://app/", true},
      {"vexa-app://app", true},
      {"vexa-app://app/index.html#/settings?tab=1", true},
      {"VEXA-APP://APP/index.html", true},
      {"about:blank", true},
      {"about:srcdoc", true},
      {"about:config", false},
      {"vexa-app://app.evil.example/index.html", false},
      {"vexa-app://apps/index.html", false},
      {"vexa-app://app:8080/index.html", false},
      {"vexa-app://user@app/index.html", false},
      {"vexa-app:app/index.html", false},
      {"http://127.0.0.1:3001/", false},
      {"https://evil.example/vexa-app://app/", false},
      {"javascript:alert(1)", false},
      {"data:text/html,<script>1</script>", false},
      {"blob:vexa-app://app/0b4c", false},
      {"file:///etc/passwd", false},
      {"vexa://auth-callback", false},
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.uri);
    EXPECT_EQ(main_window_may_navigate(c.uri), c.allowed);
  }
}

TEST(SignInWindowNavigation, ProviderAndCallbackOnly) {
  config::Deployment deployment = testing::FakeHost::test_deployment();
  deployment.backend_url = "https://api.vexa.example";
  deployment.apple_authorize_url = "https://appleid.apple.com/auth/authorize";
  const SignInNavigation allowed = sign_in_navigation(deployment);
  // The configured authorize URL passes with a query or a deeper path, while the backend callback
  // passes only as that exact path. Plain http, a suffixed host, user info and other callback
  // paths fail.
  const Case cases[] = {
      {"https://appleid.apple.com/auth/authorize?client_id=x&state=y", true},
      {"https://appleid.apple.com/auth/authorize/continue", true},
      {"https://api.vexa.example/auth/apple/callback", true},
      {"about:blank", true},
      {"https://api.vexa.example/auth/apple/callback/x", false},
      {"https://api.vexa.example/auth/google/callback", false},
      {"https://api.vexa.example/", false},
      {"http://appleid.apple.com/auth/authorize", false},
      {"https://appleid.apple.com.evil.example/", false},
      {"https://user@appleid.apple.com/", false},
      {"https://evil.example/auth/apple/callback", false},
      {"vexa-app://app/index.html", false},
      {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.uri);
    EXPECT_EQ(sign_in_window_may_navigate(allowed, c.uri), c.allowed);
  }
}

TEST(SignInWindowNavigation, LocalStandInPagesWhenNoProviderIsConfigured) {
  const SignInNavigation allowed = sign_in_navigation(testing::FakeHost::test_deployment());
  // Without a configured provider, the local backend's pages under /dev/sign-in/ and the callback
  // pass. Dot segments, raw or percent-encoded, must not climb out of that prefix. Another port or
  // the provider's real page fails.
  const Case cases[] = {
      {"http://127.0.0.1:3001/dev/sign-in/apple?state=s", true},
      {"http://127.0.0.1:3001/auth/apple/callback", true},
      {"http://127.0.0.1:3001/dev/sign-in/../users/me", false},
      {"http://127.0.0.1:3001/dev/sign-in/%2e%2e/users/me", false},
      {"http://127.0.0.1:3001/users/me", false},
      {"http://127.0.0.1:3001/dev/reset", false},
      {"http://127.0.0.1:3002/dev/sign-in/apple", false},
      {"https://appleid.apple.com/auth/authorize", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.uri);
    EXPECT_EQ(sign_in_window_may_navigate(allowed, c.uri), c.allowed);
  }
}

}  // namespace
}  // namespace vexa::host::security
