/*
 * Tests how the product starts. product_builder lists its plugins in a fixed order and supplies a
 * set-up step and a menu handler. run parses the command line, hands an app context, the builder
 * and launch info to a shell factory, and returns whatever the shell's run returns. Set-up calls
 * are captured by RecordingSetup, which stands in for the shell's SetupContext, while menu events
 * go to a FakeHost. Menu labels, the locale choice and a process restart are checked alongside.
 */
#include "app/startup.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/builder.hpp"
#include "i18n/texts.hpp"
#include "menu/menu_model.hpp"
#include "plugins/process/process_plugin.hpp"
#include "support/fake_host.hpp"

namespace vexa::host::app {
namespace {

// The set-up step as the shell runs it, recorded.
class RecordingSetup : public SetupContext {
 public:
  // Each call appends one line: "menu" followed by the menu titles, or "plugin" followed by the
  // plugin name. Tests can then compare order and content as plain strings.
  std::vector<std::string> calls;
  // Makes install_menu fail after it has recorded its call, to show that the step stops there.
  bool menu_fails = false;
  Status install_menu(const std::vector<menu::Menu>& menus) override {
    std::string titles;
    for (const auto& m : menus) titles += " " + m.title;
    calls.push_back("menu" + titles);
    if (menu_fails) return Error{"no menu bar"};
    return success();
  }
  Status register_plugin(std::unique_ptr<plugins::Plugin> plugin) override {
    calls.push_back("plugin " + std::string(plugin->name()));
    return success();
  }
};

TEST(Startup, PluginsAreRegisteredInOrder) {
  Builder builder = product_builder();
  std::vector<std::string> names;
  for (const auto& plugin : builder.plugins()) names.emplace_back(plugin->name());
  // apple-signin is absent from this list: the set-up step registers it, and the builder does not
  // hold it.
  EXPECT_EQ(names, (std::vector<std::string>{"updater", "deep-link", "process", "store", "opener", "http"}));
}

TEST(Startup, SetupInstallsTheMenuThenTheAppleSignInPlugin) {
  Builder builder = product_builder();
  RecordingSetup setup;
  ASSERT_TRUE(builder.setup_step()(setup).ok());
  ASSERT_EQ(setup.calls.size(), 2u);
  EXPECT_TRUE(setup.calls[0].starts_with("menu"));
  EXPECT_EQ(setup.calls[1], "plugin apple-signin");
}

// Start-up drives whatever shell the entry point gives it: the product's plugins, the launch and the exit
// status pass through the interface alone.
TEST(Startup, RunsTheApplicationOnTheShellItIsGiven) {
  // A shell that writes what it received into seen and returns 7, so the test can tell that run's
  // status came from the shell.
  struct RecordingShell : Shell {
    RecordingShell(std::vector<std::string>& seen, LaunchInfo launch, std::size_t plugins)
        : seen_(seen), launch_(std::move(launch)), plugins_(plugins) {}
    int run(int argc, char** argv) override {
      for (int i = 0; i < argc; ++i) seen_.emplace_back(argv[i]);
      seen_.push_back("automation " + std::to_string(launch_.automation));
      seen_.push_back("plugins " + std::to_string(plugins_));
      return 7;
    }
    std::vector<std::string>& seen_;
    LaunchInfo launch_;
    std::size_t plugins_;
  };
  ::unsetenv("WEBKIT_INSPECTOR_SERVER");
  std::vector<std::string> seen;
  // --automation and --unknown are dropped before the shell sees argv, while the deep link reaches
  // both launch.urls and argv.
  std::vector<std::string> args{"vexa-terminal", "--automation", "vexa://asset/AAPL", "--unknown"};
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  const int status =
      run(static_cast<int>(argv.size()), argv.data(),
          [&seen](const AppContext& context, Builder& builder, LaunchInfo launch) {
            EXPECT_FALSE(context.content_security_policy.empty());
            EXPECT_EQ(launch.urls, (std::vector<std::string>{"vexa://asset/AAPL"}));
            // The shell is told the builder's plugin count, six, matching the list tested above.
            return std::make_unique<RecordingShell>(seen, std::move(launch), builder.plugins().size());
          });
  EXPECT_EQ(status, 7);
  // The shell gets the program and the deep links (what a running instance is handed), and no automation
  // without WebKitWebDriver.
  EXPECT_EQ(seen,
            (std::vector<std::string>{"vexa-terminal", "vexa://asset/AAPL", "automation 0", "plugins 6"}));
}

TEST(Startup, AFailingSetupStepAbortsBeforeThePlugin) {
  Builder builder = product_builder();
  RecordingSetup setup;
  setup.menu_fails = true;
  const Status status = builder.setup_step()(setup);
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error().message, "no menu bar");
  // Only the menu call was recorded: the failing step returns its error unchanged and never
  // reaches register_plugin.
  EXPECT_EQ(setup.calls.size(), 1u);
}

TEST(Startup, MenuListenerTellsThePageAboutUpdateChecksOnly) {
  testing::TempDir dir;
  testing::FakeHost host(dir.path());
  // The main window listens for menu-check-for-updates before any item is chosen.
  ASSERT_TRUE(host.events().listen("main", "menu-check-for-updates").ok());
  Builder builder = product_builder();
  for (const char* id :
       {"check_for_updates", "about", "quit", "copy", "check_for_updates", "check-for-updates", ""}) {
    builder.menu_handler()(id, host);
  }
  const auto events = host.emitted();
  ASSERT_EQ(events.size(), 2u) << "once per choice of the item, nothing for the others";
  // Events are recorded as the window and event name, and the payload is a null value.
  EXPECT_EQ(events[0].first, "main menu-check-for-updates");
  EXPECT_TRUE(events[0].second.is_null());
}

TEST(Menu, ThreeMenusInOrderWithTheUpdateItem) {
  const auto menus = menu::application_menu(i18n::Language::en);
  ASSERT_EQ(menus.size(), 3u);
  EXPECT_EQ(menus[0].title, "Vexa Terminal");
  EXPECT_EQ(menus[1].title, "Edit");
  EXPECT_EQ(menus[2].title, "Window");
  const auto& update = menus[0].items[1];
  EXPECT_EQ(update.id, "check_for_updates");
  EXPECT_EQ(update.label, "Check for Updates...");
  EXPECT_EQ(update.role, menu::Role::custom);
  EXPECT_TRUE(update.enabled);
  EXPECT_TRUE(update.shortcut_hint.empty());
  std::vector<std::string> edit;
  for (const auto& item : menus[1].items) edit.push_back(item.id);
  // An entry with an empty id sits between redo and cut.
  EXPECT_EQ(edit, (std::vector<std::string>{"undo", "redo", "", "cut", "copy", "paste", "select_all"}));
  EXPECT_EQ(menus[0].items[0].label, "About Vexa Terminal");
  // Closing the window leaves the key to the page, which closes a panel with it.
  EXPECT_TRUE(menus[2].items.back().shortcut_hint.empty());

  const auto spanish = menu::application_menu(i18n::Language::es);
  EXPECT_EQ(spanish[0].items[1].label, "Buscar actualizaciones...");
  EXPECT_EQ(spanish[1].title, "Edición");
  // Only labels and titles are translated; the ids that the menu handler matches stay the same.
  EXPECT_EQ(spanish[0].items[1].id, "check_for_updates");
}

TEST(Language, SpanishOnlyWhenTheLocaleIsSpanish) {
  EXPECT_EQ(i18n::language_from_locale("es_ES.UTF-8"), i18n::Language::es);
  EXPECT_EQ(i18n::language_from_locale("es"), i18n::Language::es);
  EXPECT_EQ(i18n::language_from_locale("en_US.UTF-8"), i18n::Language::en);
  EXPECT_EQ(i18n::language_from_locale("C"), i18n::Language::en);
  // et_EE starts with e but is not Spanish, so matching needs the es code, not just a leading e.
  EXPECT_EQ(i18n::language_from_locale("et_EE"), i18n::Language::en);
}

// A restart replaces the process image: the child below becomes `sh` and exits with its code.
TEST(Process, RestartExecutesTheProgramAfresh) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // In the child, a successful restart replaces the process image, so _exit(1) runs only if
  // restart_process returns. The parent would then see 1 instead of 7.
  if (child == 0) {
    (void)plugins::process::restart_process("/bin/sh", {"sh", "-c", "exit 7"});
    ::_exit(1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 7);

  // A program that does not exist makes restart_process return an error in this process instead of
  // replacing it.
  const Status missing = plugins::process::restart_process("/nonexistent/vexa-terminal", {"vexa-terminal"});
  ASSERT_FALSE(missing.ok());
  EXPECT_NE(missing.error().message.find("cannot restart"), std::string::npos);
}

}  // namespace
}  // namespace vexa::host::app
