/*
 * Unit tests for the access-log formatter. access_log_line joins source, method, path, query,
 * status and duration into one line, and redact_query masks the values of secret query parameters.
 * The cases fix the time format, which values are masked, how escaped names are matched, and that
 * a newline in the path cannot start a second entry.
 */
#include "http/access_log.hpp"

#include <gtest/gtest.h>

namespace vexa::server::http {
namespace {

TEST(AccessLog, OneLineWithMethodPathStatusAndTime) {
  // 1500 microseconds is written as 1.5ms; an empty query adds nothing after the path.
  auto line = access_log_line("api", "GET", "/health", "", 200, std::chrono::microseconds(1500));
  EXPECT_EQ(line, "api GET /health 200 1.5ms");
}

TEST(AccessLog, SecretQueryValuesNeverReachTheLog) {
  auto line = access_log_line("api", "GET", "/auth/google/callback",
                              "code=4/abc&state=s-1|http://x&session=uuid&symbol=AAPL&access_token=t&nonce=n",
                              302, std::chrono::microseconds(10));
  // "=t", "=n&" and "=n " look for the one-letter values with their neighbours, since a bare "t"
  // or "n" appears elsewhere in the line.
  for (auto secret : {"4/abc", "s-1", "uuid", "=t", "=n&", "=n "}) {
    EXPECT_EQ(line.find(secret), std::string::npos) << secret << " in " << line;
  }
  EXPECT_NE(line.find("symbol=AAPL"), std::string::npos);
  // A masked value becomes "***" while its name stays, and parameters such as symbol are left
  // whole.
  EXPECT_NE(line.find("code=***"), std::string::npos);
}

// Handlers decode names before reading them, so an escaped name is still the secret it spells.
TEST(AccessLog, EscapedSecretNamesAreRedactedToo) {
  struct Case {
    const char* query;
    const char* logged;
  };
  // Name matching ignores case. An invalid escape such as %zz is masked anyway, a decoded name
  // that is not secret is left alone, and "+" is not read as a space here.
  for (auto [query, logged] :
       {Case{"%74oken=abc", "%74oken=***"}, Case{"pass%77ord=hunter2", "pass%77ord=***"},
        Case{"CODE=42&x%79z=1", "CODE=***&x%79z=1"}, Case{"%zz=abc", "%zz=***"},
        Case{"to+ken=abc", "to+ken=abc"}}) {
    EXPECT_EQ(redact_query(query), logged) << query;
  }
}

TEST(AccessLog, ControlCharactersCannotForgeLines) {
  auto line = access_log_line("api", "GET", "/a\nGET /forged 200", "", 404, std::chrono::microseconds(0));
  EXPECT_EQ(line.find('\n'), std::string::npos);
}

}  // namespace
}  // namespace vexa::server::http
