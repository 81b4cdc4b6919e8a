// Pure rules of the account area: input normalisation, failure limits, sign-in polls.
#include <gtest/gtest.h>

#include "auth/rate_limiter.hpp"
#include "auth/sign_in_polls.hpp"
#include "auth/validation.hpp"

namespace vexa::server::auth {
namespace {

TEST(Validation, Emails) {
  struct Case {
    std::string in;
    std::optional<std::string> out;
  };
  std::vector<Case> cases = {
      {"  Ada@Example.com ", "ada@example.com"},
      {"a@b", "a@b"},
      {"no-at", std::nullopt},
      {"@b.com", std::nullopt},
      {"a@", std::nullopt},
      {"a@@b.com", std::nullopt},
      {"a b@c.com", std::nullopt},
      {"a\n@c.com", std::nullopt},
      {std::string(250, 'a') + "@b.com", std::nullopt},
  };
  for (const auto& c : cases) {
    auto r = normalise_email(c.in);
    if (c.out) {
      ASSERT_TRUE(std::holds_alternative<std::string>(r)) << c.in;
      EXPECT_EQ(std::get<std::string>(r), *c.out);
    } else {
      EXPECT_TRUE(std::holds_alternative<text::Text>(r)) << c.in;
    }
  }
}

TEST(Validation, PasswordsAndNames) {
  EXPECT_TRUE(password_problem(""));
  EXPECT_TRUE(password_problem("1234567"));
  EXPECT_FALSE(password_problem("12345678"));
  EXPECT_FALSE(password_problem("ñññññññ\xc3\xb1"));  // eight characters, more bytes
  EXPECT_TRUE(password_problem("ñññññññ"));           // seven characters
  EXPECT_TRUE(password_problem(std::string(1025, 'x')));

  EXPECT_EQ(std::get<std::optional<std::string>>(normalise_name(std::string("  Ada "))), "Ada");
  EXPECT_FALSE(std::get<std::optional<std::string>>(normalise_name(std::string("   "))));
  EXPECT_FALSE(std::get<std::optional<std::string>>(normalise_name(std::nullopt)));
  EXPECT_TRUE(std::holds_alternative<text::Text>(normalise_name(std::string(101, 'n'))));
  EXPECT_TRUE(std::holds_alternative<text::Text>(normalise_name(std::string("a\x01b"))));
}

TEST(FailureLimiter, BlocksAfterTheLimitUntilTheOldestFailureLeavesTheWindow) {
  FailureLimiter limiter(3, std::chrono::minutes(15));
  const std::int64_t minute = 60'000;
  std::int64_t t = 0;
  limiter.record_failure("k", t);
  limiter.record_failure("k", t + minute);
  EXPECT_EQ(limiter.blocked_for("k", t + 2 * minute), 0);
  limiter.record_failure("k", t + 2 * minute);
  EXPECT_EQ(limiter.blocked_for("k", t + 2 * minute),
            13 * minute);  // until the first failure is 15 minutes old
  EXPECT_EQ(limiter.blocked_for("other", t + 2 * minute), 0);
  EXPECT_EQ(limiter.blocked_for("k", t + 15 * minute), 0);  // the first failure has left the window
  limiter.record_failure("k", t + 15 * minute);
  EXPECT_GT(limiter.blocked_for("k", t + 15 * minute), 0);
  limiter.clear("k");
  EXPECT_EQ(limiter.blocked_for("k", t + 15 * minute), 0);
}

class Polls : public ::testing::Test {
 protected:
  std::int64_t now = 0;
  SignInPolls polls{[this] { return now; }, std::chrono::minutes(10), 3};
};

TEST_F(Polls, PendingThenTheResultOnceThenGone) {
  EXPECT_TRUE(std::holds_alternative<SignInPolls::Pending>(polls.poll("session-1")));
  polls.complete("session-1", "{\"accessToken\":\"a\"}");
  auto ready = polls.poll("session-1");
  ASSERT_TRUE(std::holds_alternative<SignInPolls::Ready>(ready));
  EXPECT_EQ(std::get<SignInPolls::Ready>(ready).body, "{\"accessToken\":\"a\"}");
  EXPECT_TRUE(std::holds_alternative<SignInPolls::Gone>(polls.poll("session-1")));
  // A late second callback does not revive it.
  polls.complete("session-1", "{\"accessToken\":\"b\"}");
  EXPECT_TRUE(std::holds_alternative<SignInPolls::Gone>(polls.poll("session-1")));
}

TEST_F(Polls, ACallbackBeforeTheFirstPollIsKept) {
  polls.complete("session-2", "tokens");
  EXPECT_TRUE(std::holds_alternative<SignInPolls::Ready>(polls.poll("session-2")));
}

TEST_F(Polls, IdsExpireAndCapacityIsBounded) {
  polls.poll("session-3");
  now += 10 * 60'000;
  EXPECT_TRUE(std::holds_alternative<SignInPolls::Gone>(polls.poll("session-3")));
  for (auto id : {"aaaaaaaa", "bbbbbbbb", "cccccccc", "dddddddd"}) polls.poll(id);
  polls.complete("dddddddd", "x");
  EXPECT_TRUE(std::holds_alternative<SignInPolls::Ready>(polls.poll("dddddddd")));
}

TEST(PollIds, MustLookLikeIds) {
  EXPECT_TRUE(SignInPolls::valid_id("6f1c2b9e-0d7a-4c55-9b0e-2f4f6f4b8a11"));
  EXPECT_FALSE(SignInPolls::valid_id("short"));
  EXPECT_FALSE(SignInPolls::valid_id("has space inside"));
  EXPECT_FALSE(SignInPolls::valid_id("id|http://origin"));
  EXPECT_FALSE(SignInPolls::valid_id(std::string(129, 'a')));
}

}  // namespace
}  // namespace vexa::server::auth
