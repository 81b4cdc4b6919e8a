#include <gtest/gtest.h>

#include <csignal>
#include <stdexcept>
#include <string>
#include <thread>

#include "crash/crash_reporter.hpp"

namespace vexa::host::crash {
namespace {

TEST(CrashReport, LineFormat) {
  EXPECT_EQ(report_line("/src/host/app/startup.cpp", 42, "context failed"),
            "[vexa-native-panic] at startup.cpp:42: context failed\n");
  EXPECT_EQ(report_line("", 0, "boom"), "[vexa-native-panic] at <unknown>: boom\n");
}

TEST(CrashReport, DescribesEveryKindOfPayload) {
  EXPECT_EQ(describe(std::make_exception_ptr(std::runtime_error("text"))), "text");
  EXPECT_EQ(describe(std::make_exception_ptr(std::string("a string"))), "a string");
  EXPECT_EQ(describe(std::make_exception_ptr("a literal")), "a literal");
  EXPECT_EQ(describe(std::make_exception_ptr(42)), "<non-string panic payload>");
  struct Opaque {};
  EXPECT_EQ(describe(std::make_exception_ptr(Opaque{})), "<non-string panic payload>");
}

// The previous handler still runs after the report: the standard terminate handler names the exception.
TEST(CrashReportDeathTest, UncaughtPanicReportsItsLocationThenChains) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        install();
        // Escaping a thread's function is an uncaught exception (the death test would catch it here).
        std::thread([] { throw Panic("cannot continue"); }).join();
      },
      "\\[vexa-native-panic\\] at crash_test\\.cpp:[0-9]+: cannot continue\n(.|\n)*terminate called");
}

TEST(CrashReportDeathTest, NonStringPayload) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        install();
        std::thread([] { throw 7; }).join();
      },
      "\\[vexa-native-panic\\] at <unknown>: <non-string panic payload>\n");
}

// The previous handler (the default action, or a sanitizer's report) follows the line.
TEST(CrashReportDeathTest, FatalSignalIsReportedThenChains) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        install();
        std::raise(SIGFPE);
      },
      "^\\[vexa-native-panic\\] at <unknown>: fatal signal SIGFPE\n");
}

}  // namespace
}  // namespace vexa::host::crash
