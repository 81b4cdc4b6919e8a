// Pure rules of the account area: input normalisation, failure limits, sign-in polls.
#include <gtest/gtest.h>

#include "auth/rate_limiter.hpp"
#include "auth/sign_in_polls.hpp"
#include "auth/texts.hpp"
#include "auth/validation.hpp"

namespace vexa::server::auth {
namespace {

TEST(Validation, Emails) {
  struct Case {
    std::string in;
    std::optional<std::string> out;
  };
  // Emails are trimmed and lowercased and need one "@" with text on both sides, but no dot ("a@b"
  // passes). Spaces, newlines and a 256-character address are rejected, and a rejection returns a
  // text::Text message.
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
  // A true result means the password is refused. At least 8 characters are needed, counted as
  // characters rather than bytes, and 1025 characters are too many.
  EXPECT_TRUE(password_problem(""));
  EXPECT_TRUE(password_problem("1234567"));
  EXPECT_FALSE(password_problem("12345678"));
  EXPECT_FALSE(password_problem("ñññññññ\xc3\xb1"));  // eight characters, more bytes
  EXPECT_TRUE(password_problem("ñññññññ"));           // seven characters
  EXPECT_TRUE(password_problem(std::string(1025, 'x')));

  // Names are trimmed, and blank or absent means no name. 101 characters or a control character
  // give an error message.
  EXPECT_EQ(std::get<std::optional<std::string>>(normalise_name(std::string("  Ada "))), "Ada");
  EXPECT_FALSE(std::get<std::optional<std::string>>(normalise_name(std::string("   "))));
  EXPECT_FALSE(std::get<std::optional<std::string>>(normalise_name(std::nullopt)));
  EXPECT_TRUE(std::holds_alternative<text::Text>(normalise_name(std::string(101, 'n'))));
  EXPECT_TRUE(std::holds_alternative<text::Text>(normalise_name(std::string("a\x01b"))));
}

TEST(WindowLimiter, BlocksAfterTheLimitUntilTheOldestEventLeavesTheWindow) {
  // At most 3 events per 15 minutes per key, with times in milliseconds. Events at 0, 1 and 2
  // minutes block until 15 minutes, 13 minutes after the third.
  WindowLimiter limiter(3, std::chrono::minutes(15));
  const std::int64_t minute = 60'000;
  std::int64_t t = 0;
  limiter.record("k", t);
  limiter.record("k", t + minute);
  EXPECT_EQ(limiter.blocked_for("k", t + 2 * minute), 0);
  limiter.record("k", t + 2 * minute);
  EXPECT_EQ(limiter.blocked_for("k", t + 2 * minute),
            13 * minute);  // until the first event is 15 minutes old
  EXPECT_EQ(limiter.blocked_for("other", t + 2 * minute), 0);
  // An event exactly 15 minutes old no longer counts, so the window excludes its own edge;
  // recording again at 15 fills it with the events at 1, 2 and 15.
  EXPECT_EQ(limiter.blocked_for("k", t + 15 * minute), 0);  // the first event has left the window
  limiter.record("k", t + 15 * minute);
  EXPECT_GT(limiter.blocked_for("k", t + 15 * minute), 0);
  limiter.clear("k");
  EXPECT_EQ(limiter.blocked_for("k", t + 15 * minute), 0);
}

TEST(WindowLimiter, AdmitCountsOnlyAdmittedAttempts) {
  // admit records only what it lets through. With attempts at 0 and 1 minute admitted, one at 2
  // minutes waits until 10, which is 8 minutes.
  WindowLimiter limiter(2, std::chrono::minutes(10));
  const std::int64_t minute = 60'000;
  EXPECT_EQ(limiter.admit("k", 0), 0);
  EXPECT_EQ(limiter.admit("k", minute), 0);
  EXPECT_EQ(limiter.admit("k", 2 * minute), 8 * minute);
  // Refused attempts do not push the opening further away.
  EXPECT_EQ(limiter.admit("k", 5 * minute), 5 * minute);
  EXPECT_EQ(limiter.admit("k", 10 * minute), 0);
  // A limit of 0 never admits anything.
  EXPECT_GT(WindowLimiter(0, std::chrono::minutes(1)).admit("k", 0), 0);
}

class Polls : public ::testing::Test {
 protected:
  std::int64_t now = 0;
  // The clock reads the fixture's now field, so tests move time by assigning it; entries last 10
  // minutes and the table holds 3.
  SignInPolls polls{[this] { return now; }, std::chrono::minutes(10), 3};
};

const std::string secret(32, 's');

template <typename T>
bool is(const SignInPolls::State& state) {
  return std::holds_alternative<T>(state);
}

// A finished poll hands out its result once; after that it reports Gone.
TEST_F(Polls, PendingThenTheResultOnceThenGone) {
  ASSERT_EQ(polls.open("session-1", "google", secret), SignInPolls::Registration::registered);
  EXPECT_TRUE(is<SignInPolls::Pending>(polls.poll("session-1", "google", secret)));
  EXPECT_TRUE(polls.complete("session-1", "google", "{\"accessToken\":\"a\"}"));
  auto ready = polls.poll("session-1", "google", secret);
  ASSERT_TRUE(is<SignInPolls::Ready>(ready));
  EXPECT_EQ(std::get<SignInPolls::Ready>(ready).body, "{\"accessToken\":\"a\"}");
  EXPECT_TRUE(is<SignInPolls::Gone>(polls.poll("session-1", "google", secret)));
  // A late second callback does not revive it.
  polls.complete("session-1", "google", "{\"accessToken\":\"b\"}");
  EXPECT_TRUE(is<SignInPolls::Gone>(polls.poll("session-1", "google", secret)));
}

TEST_F(Polls, OnlyTheRegisteringSecretAndProviderReachTheResult) {
  ASSERT_EQ(polls.open("session-2", "apple", secret), SignInPolls::Registration::registered);
  // A second open of a live id is refused as taken, whatever secret it brings.
  EXPECT_EQ(polls.open("session-2", "apple", std::string(32, 'x')), SignInPolls::Registration::taken);
  EXPECT_FALSE(polls.complete("session-2", "google", "tokens"));  // registered for the other provider
  EXPECT_TRUE(polls.complete("session-2", "apple", "tokens"));
  // A wrong secret or provider gets Unknown rather than Gone, so a guesser learns nothing and the
  // entry stays intact.
  EXPECT_TRUE(is<SignInPolls::Unknown>(polls.poll("session-2", "apple", std::string(32, 'x'))));
  EXPECT_TRUE(is<SignInPolls::Unknown>(polls.poll("session-2", "google", secret)));
  // The wrong guesses did not spend it.
  EXPECT_TRUE(is<SignInPolls::Ready>(polls.poll("session-2", "apple", secret)));
}

TEST_F(Polls, UnregisteredIdsAreRefusedAndTakeNoRoom) {
  EXPECT_FALSE(polls.registered("never-opened", "google"));
  EXPECT_FALSE(polls.complete("never-opened", "google", "tokens"));
  EXPECT_FALSE(polls.fail("never-opened", "google", texts::sign_in_cancelled));
  EXPECT_TRUE(is<SignInPolls::Unknown>(polls.poll("never-opened", "google", secret)));
  // Ids that were never opened took no room, so all three entries still fit.
  for (auto id : {"aaaaaaaa", "bbbbbbbb", "cccccccc"})
    EXPECT_EQ(polls.open(id, "google", secret), SignInPolls::Registration::registered);
}

TEST_F(Polls, AFullTableRefusesNewIdsInsteadOfDroppingLiveOnes) {
  for (auto id : {"aaaaaaaa", "bbbbbbbb", "cccccccc"})
    ASSERT_EQ(polls.open(id, "google", secret), SignInPolls::Registration::registered);
  // A full table refuses a new id rather than evicting a live entry.
  EXPECT_EQ(polls.open("dddddddd", "google", secret), SignInPolls::Registration::full);
  EXPECT_TRUE(polls.complete("aaaaaaaa", "google", "x"));
  EXPECT_TRUE(is<SignInPolls::Ready>(polls.poll("aaaaaaaa", "google", secret)));
  // Once they expire there is room again, and an expired id tells why it ended.
  now += 10 * 60'000;
  EXPECT_TRUE(is<SignInPolls::Gone>(polls.poll("bbbbbbbb", "google", secret)));
  EXPECT_FALSE(polls.complete("cccccccc", "google", "x"));
  EXPECT_EQ(polls.open("dddddddd", "google", secret), SignInPolls::Registration::registered);
}

TEST(PollIds, MustLookLikeIds) {
  // Ids have minimum and maximum lengths, 129 characters being too long, and may not hold spaces
  // or "|". Secrets must be 32 characters with no punctuation such as "!".
  EXPECT_TRUE(SignInPolls::valid_id("6f1c2b9e-0d7a-4c55-9b0e-2f4f6f4b8a11"));
  EXPECT_FALSE(SignInPolls::valid_id("short"));
  EXPECT_FALSE(SignInPolls::valid_id("has space inside"));
  EXPECT_FALSE(SignInPolls::valid_id("id|http://origin"));
  EXPECT_FALSE(SignInPolls::valid_id(std::string(129, 'a')));
  EXPECT_TRUE(SignInPolls::valid_secret("0f0b693f5d253239845d0d137b3202f1"));
  EXPECT_FALSE(SignInPolls::valid_secret(std::string(31, 'a')));
  EXPECT_FALSE(SignInPolls::valid_secret(std::string(31, 'a') + "!"));
}

}  // namespace
}  // namespace vexa::server::auth
