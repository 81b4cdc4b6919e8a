/*
 * Checks how the notification permission answer is parsed, stored and read back. The ChoiceFile
 * fixture gives each test its own temporary folder, and anything unreadable is treated as not yet
 * asked.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "notify/notification_choice.hpp"

namespace vexa::host::notify {
namespace {

class ChoiceFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The random seed and test name make the folder unique. Removing it first clears leftovers
    // from an earlier run.
    dir_ = std::filesystem::temp_directory_path() /
           ("vexa-notify-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  // Two levels deep, so write_choice must create the folders itself.
  std::filesystem::path file() const { return dir_ / "vexa-terminal" / "notifications"; }
  void put(const std::string& text) {
    std::filesystem::create_directories(file().parent_path());
    std::ofstream(file()) << text;
  }
  std::filesystem::path dir_;
};

TEST(NotificationChoice, ReadsOnlyTheTwoAnswers) {
  const struct {
    const char* text;
    Choice choice;
  } cases[] = {
      {"granted", Choice::allowed}, {"granted\n", Choice::allowed}, {"denied\r\n", Choice::denied},
      {"default", Choice::unknown}, {"GRANTED", Choice::unknown},   {"granted please", Choice::unknown},
      {"", Choice::unknown},        {"\n", Choice::unknown},
  };
  for (const auto& c : cases) EXPECT_EQ(choice_of(c.text), c.choice) << '"' << c.text << '"';
}

TEST_F(ChoiceFile, AMissingFileMeansTheUserWasNotAskedYet) {
  EXPECT_EQ(read_choice(file()), Choice::unknown);
}

TEST_F(ChoiceFile, AnAnswerIsKeptInAPrivateFolderAndReadBack) {
  ASSERT_TRUE(write_choice(file(), Choice::denied));
  EXPECT_EQ(read_choice(file()), Choice::denied);
  ASSERT_TRUE(write_choice(file(), Choice::allowed));
  EXPECT_EQ(read_choice(file()), Choice::allowed);
  const auto perms = std::filesystem::status(file().parent_path()).permissions();
  // The folder must give others no access at all.
  EXPECT_EQ(perms & std::filesystem::perms::others_all, std::filesystem::perms::none);
}

TEST_F(ChoiceFile, NoAnswerLeavesTheStoredOneAlone) {
  ASSERT_TRUE(write_choice(file(), Choice::allowed));
  // Writing unknown is refused and leaves the stored answer unchanged.
  EXPECT_FALSE(write_choice(file(), Choice::unknown));
  EXPECT_EQ(read_choice(file()), Choice::allowed);
}

TEST_F(ChoiceFile, AGarbledFileAsksAgain) {
  put("{\"granted\": true}");
  EXPECT_EQ(read_choice(file()), Choice::unknown);
}

}  // namespace
}  // namespace vexa::host::notify
