/*
 * Checks the URL parser and the percent decoder against fixed inputs. parse_url lowercases scheme
 * and host, splits out userinfo, port, path, query and fragment, and builds an origin from them,
 * returning nothing for text it refuses. percent_decode turns %XX escapes into bytes and returns
 * nothing for a cut-off or non-hex escape or an encoded zero byte.
 */
#include "security/url.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vexa::host::security {
namespace {

TEST(ParseUrl, ReadsTheParts) {
  const auto url = parse_url("HTTPS://User:pw@API.Example.com:8443/a/b?x=1#frag");
  ASSERT_TRUE(url);
  EXPECT_EQ(url->scheme, "https");
  EXPECT_TRUE(url->has_userinfo);
  EXPECT_EQ(url->host, "api.example.com");
  EXPECT_EQ(url->port, 8443);
  EXPECT_EQ(url->path, "/a/b");
  EXPECT_EQ(url->query, "x=1");
  EXPECT_EQ(url->fragment, "frag");
  EXPECT_EQ(url->origin(), "https://api.example.com:8443");
}

TEST(ParseUrl, HostIsWhatBrowsersConnectTo) {
  struct Case {
    const char* text;
    std::optional<std::string> origin;
  };
  // Each case pairs an input with its expected origin, or nullopt when parsing must fail; the
  // userinfo case keeps the host after '@', and the 443 case leaves that port out of the origin.
  const Case cases[] = {
      {"http://127.0.0.1:3001/health", "http://127.0.0.1:3001"},
      {"https://example.com:443/", "https://example.com"},
      {"https://good.example@evil.example/", "https://evil.example"},
      {"http://[::1]:3001/x", "http://[::1]:3001"},
      {"https://example.com\\@evil.example/", std::nullopt},
      {"https:///nohost", std::nullopt},
      {"https:example.com", std::nullopt},
      {"https://example.com:99999/", std::nullopt},
      {"https://example.com:12ab/", std::nullopt},
      {"https://exa mple.com/", std::nullopt},
      {"https://example.com/\n", std::nullopt},
      {"/relative/path", std::nullopt},
      {"1http://x/", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto url = parse_url(c.text);
    // Comparing presence first means a failed match stops the test, so *c.origin below is only
    // read when both sides hold a value.
    ASSERT_EQ(url.has_value(), c.origin.has_value());
    if (url) {
      EXPECT_EQ(url->origin(), *c.origin);
    }
  }
}

TEST(ParseUrl, SchemesWithoutAuthorityKeepTheirPath) {
  const auto mail = parse_url("MailTo:someone@example.com?subject=hi");
  ASSERT_TRUE(mail);
  EXPECT_EQ(mail->scheme, "mailto");
  EXPECT_FALSE(mail->has_authority);
  EXPECT_EQ(mail->path, "someone@example.com");
  EXPECT_EQ(mail->query, "subject=hi");
  // The same "scheme:rest" shape that mailto accepts is refused for http, so whether an authority
  // is required depends on the scheme.
  EXPECT_FALSE(parse_url("http:no-authority"));
}

TEST(PercentDecode, DecodesAndRejectsMalformedEscapes) {
  EXPECT_EQ(percent_decode("/a%20b%2Fc"), "/a b/c");
  EXPECT_EQ(percent_decode("plain"), "plain");
  EXPECT_EQ(percent_decode("%"), std::nullopt);
  EXPECT_EQ(percent_decode("%4"), std::nullopt);
  EXPECT_EQ(percent_decode("%G0"), std::nullopt);
  EXPECT_EQ(percent_decode("a%00b"), std::nullopt);
}

}  // namespace
}  // namespace vexa::host::security
