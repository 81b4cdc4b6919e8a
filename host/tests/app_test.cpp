/*
 * Tests the parsing of launch arguments, the automation gate, and running work on a separate
 * thread with a larger stack.
 */
#include <gtest/gtest.h>
#include <pthread.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "app/big_stack.hpp"
#include "app/launch_options.hpp"

namespace vexa::host::app {
namespace {

// A bare 'vexa:' with nothing after it is ignored like any other URL. Ignored arguments keep their
// order.
TEST(LaunchOptions, SplitsAutomationDeepLinksAndUnknownArguments) {
  const auto options = parse_launch_options({"vexa-terminal", "--automation", "vexa://brokerage/callback",
                                             "--other", "https://example.com", "vexa:"});
  EXPECT_TRUE(options.automation_requested);
  EXPECT_EQ(options.urls, std::vector<std::string>({"vexa://brokerage/callback"}));
  EXPECT_EQ(options.ignored, std::vector<std::string>({"--other", "https://example.com", "vexa:"}));

  const auto plain = parse_launch_options({"vexa-terminal"});
  EXPECT_FALSE(plain.automation_requested);
  EXPECT_TRUE(plain.urls.empty());
}

// Automation needs both the parsed flag and a non-null, non-empty second argument; either one
// alone is refused.
TEST(LaunchOptions, AutomationOnlyWhenWebDriverStartedTheProcess) {
  LaunchOptions requested;
  requested.automation_requested = true;
  EXPECT_TRUE(allows_automation(requested, "127.0.0.1:40000"));
  EXPECT_FALSE(allows_automation(requested, nullptr));
  EXPECT_FALSE(allows_automation(requested, ""));
  EXPECT_FALSE(allows_automation(LaunchOptions{}, "127.0.0.1:40000"));
}

TEST(BigStack, WorkRunsOnAThreadWithTheRequestedStack) {
  std::size_t stack = 0;
  bool other_thread = false;
  const pthread_t caller = pthread_self();
  // The work reads its own thread's stack size and identity. pthread_getattr_np is a GNU
  // extension.
  const auto outcome = run_with_stack(kContextStackSize, [&] {
    pthread_attr_t attr;
    pthread_getattr_np(pthread_self(), &attr);
    pthread_attr_getstacksize(&attr, &stack);
    pthread_attr_destroy(&attr);
    other_thread = !pthread_equal(caller, pthread_self());
  });
  ASSERT_TRUE(outcome.ok());
  EXPECT_FALSE(outcome->failure);
  EXPECT_TRUE(other_thread);
  // The test checks "at least", not equality, because the system may round the stack size up.
  EXPECT_GE(stack, kContextStackSize);
}

TEST(BigStack, ExceptionComesBackToTheCaller) {
  // The throw is caught into outcome->failure instead of ending the process, and the caller can
  // rethrow it.
  const auto outcome = run_with_stack(kContextStackSize, [] { throw std::runtime_error("bad context"); });
  ASSERT_TRUE(outcome.ok());
  ASSERT_TRUE(outcome->failure);
  EXPECT_THROW(std::rethrow_exception(outcome->failure), std::runtime_error);
}

}  // namespace
}  // namespace vexa::host::app
