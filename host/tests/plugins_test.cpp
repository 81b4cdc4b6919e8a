/*
 * Checks the host plugins through a FakeHost router. The fixture attaches five plugins, and each
 * test calls commands by name, then inspects what the fake recorded: window calls, created
 * windows, opened URLs, page scripts and emitted events. The filters for restart arguments and
 * deep links are tested directly.
 */
#include <gtest/gtest.h>

#include "plugins/app/core_plugin.hpp"
#include "plugins/deep_link/deep_link_plugin.hpp"
#include "plugins/opener/opener_plugin.hpp"
#include "plugins/process/process_plugin.hpp"
#include "plugins/window/window_plugin.hpp"
#include "support/fake_host.hpp"

namespace vexa::host::plugins {
namespace {

class PluginsTest : public ::testing::Test {
 protected:
  // dir is declared before host, so the temp folder exists when the host is built on it. That
  // folder is also what AppData resolves to below.
  PluginsTest() : host(dir.path()) {
    core.attach(host.router(), host);
    window.attach(host.router(), host);
    deep_link.attach(host.router(), host);
    opener.attach(host.router(), host);
    process.attach(host.router(), host);
  }
  testing::TempDir dir;
  testing::FakeHost host;
  app::CorePlugin core;
  window::WindowPlugin window;
  deep_link::DeepLinkPlugin deep_link;
  opener::OpenerPlugin opener;
  process::ProcessPlugin process;
};

TEST_F(PluginsTest, AppFacts) {
  EXPECT_EQ(host.call("plugin:app|version").value, "1.0.30");
  EXPECT_EQ(host.call("plugin:app|name").value, "Vexa Terminal");
  EXPECT_EQ(host.call("plugin:app|identifier").value, "com.vexa.terminal");
  EXPECT_EQ(host.call("plugin:path|resolve_directory", {{"directory", "AppData"}}).value,
            dir.path().string());
  // Only known directory names resolve.
  EXPECT_FALSE(host.call("plugin:path|resolve_directory", {{"directory", "Root"}}).ok);
}

TEST_F(PluginsTest, WindowCommandsActOnTheWindows) {
  // Commands without a label act on the main window, as the recorded calls show.
  EXPECT_TRUE(host.call("plugin:window|start_dragging").ok);
  EXPECT_TRUE(host.call("plugin:window|maximize", {{"label", "main"}}).ok);
  EXPECT_TRUE(host.call("plugin:window|start_resize_dragging", {{"value", "SouthEast"}}).ok);
  // An unknown resize direction fails and is not recorded.
  EXPECT_FALSE(host.call("plugin:window|start_resize_dragging", {{"value", "Up"}}).ok);
  // The fake answers a query with the query's name.
  EXPECT_EQ(host.call("plugin:window|is_maximized").value, (Json{{"query", "is_maximized"}}));
  EXPECT_TRUE(host.call("plugin:window|close", {{"label", "apple-signin"}}).ok);
  // Focus and close only reach the host's own windows.
  EXPECT_FALSE(host.call("plugin:window|close", {{"label", "devtools"}}).ok);
  EXPECT_EQ(host.recording_windows.calls,
            (std::vector<std::string>{"start_dragging main", "maximize main", "start_resize_dragging main",
                                      "close apple-signin"}));
  EXPECT_FALSE(host.call("plugin:window|set_size").ok) << "not granted";
}

TEST_F(PluginsTest, SignInWindowOptionsAreChecked) {
  const Json options = {{"label", "apple-signin"},
                        {"url", "http://127.0.0.1:3001/dev/sign-in/apple?state=x"},
                        {"title", "Sign in with Apple"},
                        {"width", 520},
                        {"height", 720},
                        {"center", true},
                        {"resizable", false},
                        {"minimizable", false},
                        {"maximizable", false},
                        {"alwaysOnTop", true}};
  // A valid request creates exactly one window carrying the given size and flags.
  ASSERT_TRUE(host.call("plugin:webview|create_webview_window", {{"options", options}}).ok);
  ASSERT_EQ(host.recording_windows.created.size(), 1u);
  const auto& created = host.recording_windows.created[0];
  EXPECT_EQ(created.width, 520);
  EXPECT_FALSE(created.resizable);
  EXPECT_TRUE(created.always_on_top);

  // Each case changes one field of the valid options: URLs outside the sign-in rules, and labels
  // other than the sign-in window's. Every case must be refused, and the count below shows none of
  // them created a window.
  for (const auto& [key, value] :
       std::vector<std::pair<std::string, Json>>{{"url", "javascript:alert(1)"},
                                                 {"url", "file:///etc/passwd"},
                                                 {"url", "vexa-app://app/index.html"},
                                                 {"url", "https://evil.example/sign-in"},
                                                 {"url", "http://127.0.0.1:3001/users/me"},
                                                 {"label", "main"},
                                                 {"label", "other"}}) {
    Json bad = options;
    bad[key] = value;
    SCOPED_TRACE(bad.dump());
    EXPECT_FALSE(host.call("plugin:webview|create_webview_window", {{"options", bad}}).ok);
  }
  EXPECT_EQ(host.recording_windows.created.size(), 1u);
}

TEST_F(PluginsTest, OpenerOpensOnlyExternalAddressKinds) {
  EXPECT_TRUE(host.call("plugin:opener|open_url", {{"url", "https://vexa.example/terms"}}).ok);
  EXPECT_TRUE(host.call("plugin:opener|open_url", {{"url", "mailto:help@vexa.example"}}).ok);
  // A javascript URL is refused and never handed to the opener.
  const auto refused = host.call("plugin:opener|open_url", {{"url", "javascript:alert(1)"}});
  ASSERT_FALSE(refused.ok);
  EXPECT_NE(refused.error.find("not allowed"), std::string::npos);
  EXPECT_EQ(host.recording_opener.opened,
            (std::vector<std::string>{"https://vexa.example/terms", "mailto:help@vexa.example"}));
  ASSERT_EQ(host.page_scripts.size(), 1u) << "the link-click handler";
  EXPECT_NE(host.page_scripts[0].find("window.__VEXA_HOST__"), std::string::npos);
}

TEST(Restart, RunsWithoutTheLaunchDeepLinks) {
  // Arguments that are deep links are dropped, and the program and remaining flags keep their
  // order.
  EXPECT_EQ(process::restart_arguments(
                {"/opt/vexa/vexa-terminal", "vexa://auth-callback?x=1", "--automation", "vexa://asset/AAPL"}),
            (std::vector<std::string>{"/opt/vexa/vexa-terminal", "--automation"}));
  EXPECT_EQ(process::restart_arguments({"vexa-terminal"}), (std::vector<std::string>{"vexa-terminal"}));
  EXPECT_TRUE(process::restart_arguments({}).empty());
}

TEST_F(PluginsTest, DeepLinksFromLaunchAndFromALaterLaunch) {
  // Null until a launch URL is known.
  EXPECT_TRUE(host.call("plugin:deep-link|get_current").value.is_null());
  host.urls = {"vexa://attribution?token=abc"};
  EXPECT_EQ(host.call("plugin:deep-link|get_current").value, Json::array({"vexa://attribution?token=abc"}));

  ASSERT_TRUE(host.events().listen("main", "deep-link://new-url").ok());
  ASSERT_TRUE(host.deep_link_handler);
  // Simulates the arguments of a later launch. Only the deep link is emitted to the main window's
  // listener, in a single event, and the main window is focused.
  host.deep_link_handler({"vexa://brokerage/callback", "https://not-ours.example", "--flag"});
  const auto events = host.emitted();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].second, Json::array({"vexa://brokerage/callback"}));
  EXPECT_EQ(host.recording_windows.calls.back(), "set_focus main") << "the window comes forward";

  // The scheme must be followed by :// and is matched in any case, so a bare scheme or a longer
  // scheme name is dropped.
  EXPECT_EQ(deep_link::deep_links_only({"vexa:", "VEXA://x", "vexax://y", "vexa://ok"}),
            (std::vector<std::string>{"VEXA://x", "vexa://ok"}));
}

TEST_F(PluginsTest, EventsBetweenPageAndHost) {
  EXPECT_TRUE(host.call("plugin:event|listen", {{"event", "vexa:custom"}}).ok);
  EXPECT_TRUE(host.call("plugin:event|emit", {{"event", "vexa:custom"}, {"payload", {{"a", 1}}}}).ok);
  // The name containing a space is refused, so only the one emit is recorded, with its payload.
  EXPECT_FALSE(host.call("plugin:event|listen", {{"event", "bad event"}}).ok);
  ASSERT_EQ(host.emitted().size(), 1u);
  EXPECT_EQ(host.emitted()[0].second, (Json{{"a", 1}}));
}

}  // namespace
}  // namespace vexa::host::plugins
