#include "security/url_scope.hpp"

#include <gtest/gtest.h>

#include "support/fake_host.hpp"

namespace vexa::host::security {
namespace {

TEST(HttpScope, LocalDevelopmentBuild) {
  const UrlScope scope = http_scope(testing::FakeHost::test_deployment());
  struct Case {
    const char* url;
    bool allowed;
  };
  const Case cases[] = {
      {"http://127.0.0.1:3001/health", true},
      {"http://127.0.0.1:3001/auth/refresh?x=1", true},
      {"http://127.0.0.1:3002/", true},
      {"http://127.0.0.1:3003/", false},
      {"http://127.0.0.1/", false},
      {"https://127.0.0.1:3001/", false},
      {"http://localhost:3001/", false},
      {"http://127.0.0.1:3001@evil.example/", false},
      {"http://evil.example/#@127.0.0.1:3001", false},
      {"ws://127.0.0.1:3001/", false},
      {"file:///etc/passwd", false},
      {"https://example.com/", false},
      {"not a url", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(scope.allows(c.url), c.allowed);
  }
}

TEST(HttpScope, ProductionBackendAndTheHostsItNames) {
  config::Deployment deployment = testing::FakeHost::test_deployment();
  deployment.backend_url = "https://api.vexa.example";
  deployment.http_hosts = {"updates.vexa.example"};
  deployment.development_build = false;
  const UrlScope scope = http_scope(deployment);
  struct Case {
    const char* url;
    bool allowed;
  };
  const Case cases[] = {
      {"https://api.vexa.example/health", true},
      {"https://API.VEXA.EXAMPLE/", true},
      {"https://updates.vexa.example/files/p.tar.gz", true},
      {"https://eu.vexa.example/x", false},
      {"https://blog.vexa.example/x", false},
      {"https://vexa.example/", false},
      {"https://deep.api.vexa.example/x", false},
      {"http://updates.vexa.example/", false},
      {"http://api.vexa.example/", false},
      {"https://api.vexa.example:8443/", false},
      {"https://evilvexa.example/", false},
      {"https://vexa.example.evil.com/", false},
      {"http://127.0.0.1:3001/", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(scope.allows(c.url), c.allowed);
  }
}

TEST(OpenerScope, WebMailAndTelephoneOnly) {
  for (const char* allowed : {"https://example.com/a", "http://example.com", "mailto:help@vexa.example",
                              "tel:+34123456789", "HTTPS://example.com"}) {
    SCOPED_TRACE(allowed);
    EXPECT_TRUE(opener_allows(allowed));
  }
  for (const char* refused : {"javascript:alert(1)", "data:text/html,hi", "file:///etc/passwd", "vexa://x",
                              "ftp://example.com", "mailto:", "https://", "/relative", "smb://host/share"}) {
    SCOPED_TRACE(refused);
    EXPECT_FALSE(opener_allows(refused));
  }
}

}  // namespace
}  // namespace vexa::host::security
