/*
 * Tests the command channel between page and host. It covers the parsing of command names and page
 * messages, the main window's fixed capability table, and the Router's capability check before any
 * handler runs. It also covers Reply's rule of one answer, EventHub delivery, and the escaping in
 * injected page scripts. capture turns a Reply's callback into a Captured record so tests can
 * count and inspect answers.
 */
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

#include "channel/capability.hpp"
#include "channel/command.hpp"
#include "channel/events.hpp"
#include "channel/page_script.hpp"
#include "channel/reply.hpp"
#include "channel/router.hpp"

namespace vexa::host::channel {
namespace {

struct Captured {
  // Every answer is counted, so tests can prove that exactly one arrived.
  int calls = 0;
  std::optional<bool> ok;
  std::string text;
};

// The Reply keeps a reference to out. out must outlive it and any copies, because a Reply that is
// dropped still calls back.
Reply capture(Captured& out) {
  return Reply([&out](bool ok, std::string text) {
    ++out.calls;
    out.ok = ok;
    out.text = std::move(text);
  });
}

TEST(CommandName, ParsesPluginGroupAndCommand) {
  const auto name = parse_command_name("plugin:deep-link|get_current");
  ASSERT_TRUE(name.ok());
  EXPECT_EQ(name->group, "deep-link");
  EXPECT_EQ(name->command, "get_current");
  EXPECT_EQ(name->key(), "deep-link|get_current");
  // These are refused: a missing 'plugin:' prefix or bar, an empty group or command, uppercase, an
  // extra bar, a space, and path characters.
  for (const char* bad : {"", "store|get", "plugin:store", "plugin:|get", "plugin:store|", "plugin:Store|get",
                          "plugin:store|get|x", "plugin:store |get", "plugin:../x|get"}) {
    SCOPED_TRACE(bad);
    const auto parsed = parse_command_name(bad);
    ASSERT_FALSE(parsed.ok());
    EXPECT_NE(parsed.error().message.find("malformed command"), std::string::npos);
  }
}

TEST(PageMessage, NeedsKeyCommandAndObjectArguments) {
  const auto good = parse_page_message(R"({"key":"k","command":"plugin:app|version"})");
  ASSERT_TRUE(good.ok());
  // When args is missing it becomes an empty object; when it is present it must be an object.
  EXPECT_EQ(good->args, Json::object());
  EXPECT_TRUE(parse_page_message(R"({"key":"k","command":"c","args":{"a":1}})").ok());
  for (const char* bad :
       {"not json", "[]", R"({"command":"c"})", R"({"key":1,"command":"c"})",
        R"({"key":"k","command":"c","args":[1]})", R"({"key":"k","command":"c","args":"x"})"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(parse_page_message(bad).ok());
  }
}

TEST(Capability, MainWindowGetsExactlyItsTable) {
  const Capability capability = main_window_capability();
  for (const char* granted :
       {"app|version", "event|listen", "window|start_dragging", "window|is_maximized", "window|maximize",
        "window|unmaximize", "window|set_focus", "window|close", "webview|create_webview_window",
        "store|load", "store|save", "opener|open_url", "http|fetch", "http|fetch_cancel_body",
        "process|restart", "updater|download_and_install", "deep-link|get_current", "apple-signin|sign_in",
        "resources|close"}) {
    SCOPED_TRACE(granted);
    // The table is exact: each listed command is granted, and nearby names such as process|exit or
    // store|load_file are not.
    EXPECT_TRUE(capability.allows("main", granted));
  }
  for (const char* refused :
       {"process|exit", "window|set_size", "window|set_title", "window|hide", "fs|read_file", "shell|execute",
        "updater|set_endpoint", "store|load_file", "http|fetch_all"}) {
    SCOPED_TRACE(refused);
    EXPECT_FALSE(capability.allows("main", refused));
  }
  // Other windows (the sign-in window) get nothing at all.
  EXPECT_FALSE(capability.allows("apple-signin", "app|version"));
}

TEST(Router, RefusesOutsideTheCapabilityBeforeAnyHandlerRuns) {
  Router router(main_window_capability());
  int handled = 0;
  router.add("process", "exit", [&handled](const Json&, const Reply& reply) {
    ++handled;
    reply.resolve(nullptr);
  });
  router.add("process", "restart", [&handled](const Json&, const Reply& reply) {
    ++handled;
    reply.resolve("restarting");
  });

  Captured refused;
  // The process|exit handler is registered but never runs, because the capability refuses the
  // command first. A granted command sent from another window is refused the same way.
  router.dispatch({"main", "plugin:process|exit", Json::object()}, capture(refused));
  EXPECT_EQ(handled, 0);
  EXPECT_EQ(refused.ok, false);
  EXPECT_NE(refused.text.find("not allowed"), std::string::npos);

  Captured other_window;
  router.dispatch({"apple-signin", "plugin:process|restart", Json::object()}, capture(other_window));
  EXPECT_EQ(handled, 0);
  EXPECT_EQ(other_window.ok, false);

  Captured allowed;
  router.dispatch({"main", "plugin:process|restart", Json::object()}, capture(allowed));
  EXPECT_EQ(handled, 1);
  EXPECT_EQ(allowed.ok, true);
  // The resolved value comes back as JSON text, quotes included.
  EXPECT_EQ(allowed.text, "\"restarting\"");
}

TEST(Router, EveryKindOfBadCallGetsAClearRejection) {
  Router router(main_window_capability());
  router.add("app", "version", [](const Json&, const Reply&) { throw std::runtime_error("boom"); });
  struct Case {
    Invocation invocation;
    const char* expected;
  };
  // The cases cover a missing prefix, a granted command with no handler, array arguments, and a
  // handler that throws, whose message is passed on. Each gets exactly one rejection.
  const Case cases[] = {
      {{"main", "version", Json::object()}, "malformed command"},
      {{"main", "plugin:store|get", Json::object()}, "not available"},  // granted, no handler
      {{"main", "plugin:app|version", Json::array()}, "arguments must be an object"},
      {{"main", "plugin:app|version", Json::object()}, "failed: boom"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.invocation.command);
    Captured answer;
    router.dispatch(c.invocation, capture(answer));
    EXPECT_EQ(answer.calls, 1);
    EXPECT_EQ(answer.ok, false);
    EXPECT_NE(answer.text.find(c.expected), std::string::npos) << answer.text;
  }
}

TEST(Reply, AnswersOnceAndNeverLeavesThePageWaiting) {
  Captured first;
  {
    const Reply reply = capture(first);
    const Reply copy = reply;
    // Copies share one answer: the first resolve wins and the later reject is dropped.
    copy.resolve(Json{{"a", 1}});
    reply.reject("too late");
    EXPECT_TRUE(reply.answered());
  }
  EXPECT_EQ(first.calls, 1);
  EXPECT_EQ(first.ok, true);

  Captured dropped;
  { const Reply reply = capture(dropped); }
  EXPECT_EQ(dropped.calls, 1);
  EXPECT_EQ(dropped.ok, false);
}

TEST(EventHub, DeliversOnlyToListeners) {
  EventHub hub;
  std::vector<std::string> seen;
  hub.set_sink([&seen](const std::string& window, const std::string& event, const Json& payload) {
    seen.push_back(window + " " + event + " " + payload.dump());
  });
  // An emit with no listener reaches no sink.
  hub.emit("menu-check-for-updates", nullptr);
  EXPECT_TRUE(seen.empty());
  ASSERT_TRUE(hub.listen("main", "menu-check-for-updates").ok());
  ASSERT_TRUE(hub.listen("main", "deep-link://new-url").ok());
  hub.emit("menu-check-for-updates", nullptr);
  hub.emit("deep-link://new-url", Json::array({"vexa://x"}));
  // emit_to a window that does not listen delivers nothing.
  hub.emit_to("other", "deep-link://new-url", 1);
  hub.unlisten("main", "menu-check-for-updates");
  hub.emit("menu-check-for-updates", nullptr);
  EXPECT_EQ(seen, (std::vector<std::string>{"main menu-check-for-updates null",
                                            R"(main deep-link://new-url ["vexa://x"])"}));
  // Event names with a space, or empty names, are refused.
  EXPECT_FALSE(hub.listen("main", "bad name").ok());
  EXPECT_FALSE(hub.listen("main", "").ok());
}

TEST(PageScript, EmbedsTheKeyAndEventsAsInertText) {
  const std::string script = channel_script("k\"ey</script>");
  EXPECT_NE(script.find("window.webkit.messageHandlers['vexa']"), std::string::npos);
  EXPECT_NE(script.find("'__VEXA_HOST__'"), std::string::npos);
  // A key that holds a quote and '</script>' is embedded as an escaped JSON string literal.
  EXPECT_NE(script.find(R"("k\"ey</script>")"), std::string::npos);
  EXPECT_EQ(script.find('@'), std::string::npos) << "every placeholder replaced";

  const std::string dispatch =
      event_dispatch_script("deep-link://new-url", Json::array({"vexa://a\u2028b\"); alert(1); (\""}));
  for (const unsigned char c : dispatch) EXPECT_LT(c, 0x80) << "only ASCII reaches the page";
  EXPECT_NE(dispatch.find(R"(\u2028)"), std::string::npos);
  EXPECT_NE(dispatch.find(R"(\"); alert(1); (\")"), std::string::npos);
}

}  // namespace
}  // namespace vexa::host::channel
