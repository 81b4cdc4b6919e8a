/*
 * Tests config::parse, which turns command-line arguments and an environment lookup into a
 * variant. The variant holds a Config, an Invalid with a message, or a help or version request.
 * The environment is a callable, so each test supplies a map instead of the process environment.
 * Defaults come first, environment variables replace them and flags replace those, one setting at
 * a time; development mode is refused unless the host is loopback.
 */
#include "config/config.hpp"

#include <gtest/gtest.h>

#include <map>

namespace vexa::server::config {
namespace {

// The lambda captures the map by value, so the returned lookup outlives the argument; names
// missing from the map read as unset.
Environment env_of(std::map<std::string, std::string> vars) {
  return [vars](std::string_view name) -> std::optional<std::string> {
    auto it = vars.find(std::string(name));
    if (it == vars.end()) return std::nullopt;
    return it->second;
  };
}

// Records Invalid's message as a failure, after which std::get<Config> throws because the variant
// holds Invalid. HOME is set by default so the default data directory can be built.
Config parse_ok(std::vector<std::string> args,
                std::map<std::string, std::string> env = {{"HOME", "/home/u"}}) {
  auto result = parse(args, env_of(env));
  if (auto* invalid = std::get_if<Invalid>(&result)) ADD_FAILURE() << invalid->message;
  return std::get<Config>(result);
}

TEST(Config, DefaultsFollowTheStartUpContract) {
  Config c = parse_ok({});
  EXPECT_EQ(c.host, "127.0.0.1");
  EXPECT_EQ(c.port, 3001);
  EXPECT_EQ(c.web_port, 3002);
  EXPECT_FALSE(c.web_root);
  EXPECT_FALSE(c.dev);
  // With neither XDG_DATA_HOME nor VEXA_DATA_DIR set, the data directory is built under
  // HOME/.local/share.
  EXPECT_EQ(c.data_dir, "/home/u/.local/share/vexa-server");
  EXPECT_FALSE(c.allowed_origins);
  EXPECT_EQ(default_origins(),
            (std::vector<std::string>{"vexa-app://app", "http://127.0.0.1:3002", "http://localhost:3002"}));
}

TEST(Config, XdgDataHomeDecidesTheDefaultDataDir) {
  Config c = parse_ok({}, {{"HOME", "/home/u"}, {"XDG_DATA_HOME", "/xdg"}});
  EXPECT_EQ(c.data_dir, "/xdg/vexa-server");
}

TEST(Config, EnvironmentSetsEverySettingAndFlagsWin) {
  std::map<std::string, std::string> env = {{"VEXA_HOST", "127.0.0.5"},
                                            {"VEXA_PORT", "4000"},
                                            {"VEXA_DATA_DIR", "/data"},
                                            {"VEXA_WEB_ROOT", "/web"},
                                            {"VEXA_WEB_PORT", "4001"},
                                            {"VEXA_DEV", "1"},
                                            {"VEXA_ALLOWED_ORIGINS", "a://b, http://c:1"}};
  Config from_env = parse_ok({}, env);
  EXPECT_EQ(from_env.host, "127.0.0.5");
  EXPECT_EQ(from_env.port, 4000);
  EXPECT_EQ(from_env.data_dir, "/data");
  EXPECT_EQ(from_env.web_root, std::filesystem::path("/web"));
  EXPECT_EQ(from_env.web_port, 4001);
  EXPECT_TRUE(from_env.dev);
  // The origin list is split on commas, with the spaces around each entry trimmed.
  EXPECT_EQ(from_env.allowed_origins, (std::vector<std::string>{"a://b", "http://c:1"}));

  // Flags take both the spaced and the = form, and port 0 is accepted. web_root is given by no
  // flag, so it keeps the environment's value.
  Config flags = parse_ok({"--port", "0", "--host=::1", "--web-port=0", "--data-dir", "/other"}, env);
  EXPECT_EQ(flags.port, 0);
  EXPECT_EQ(flags.host, "::1");
  EXPECT_EQ(flags.web_port, 0);
  EXPECT_EQ(flags.data_dir, "/other");
  EXPECT_EQ(flags.web_root, std::filesystem::path("/web"));

  // The clock setting defaults to real and can come from VEXA_CLOCK, and --clock beats the
  // variable.
  EXPECT_EQ(parse_ok({}).clock, "real");
  EXPECT_EQ(parse_ok({}, {{"VEXA_CLOCK", "fixed:2026-12-15T15:00:00Z"}}).clock, "fixed:2026-12-15T15:00:00Z");
  EXPECT_EQ(parse_ok({"--clock=accelerated:60"}, {{"VEXA_CLOCK", "real"}}).clock, "accelerated:60");
}

TEST(Config, RefusesBadInputWithAMessage) {
  struct Case {
    std::vector<std::string> args;
    std::map<std::string, std::string> env;
    std::string expected;
  };
  // Each case must give an Invalid whose message contains the fragment, mostly the name of the
  // flag or variable at fault. Zero is refused for timeouts and limits, though ports accept it.
  std::vector<Case> cases = {
      {{"--port", "70000"}, {}, "--port"},
      {{"--port", "12ab"}, {}, "--port"},
      {{"--port"}, {}, "needs a value"},
      {{"--frobnicate"}, {}, "unknown option"},
      {{"--data-dir="}, {}, "empty path"},
      {{}, {{"VEXA_WEB_PORT", "-1"}}, "VEXA_WEB_PORT"},
      {{"--read-timeout", "0"}, {}, "--read-timeout"},
      {{"--clock", "sometimes"}, {}, "--clock"},
      {{}, {{"VEXA_CLOCK", "fixed:yesterday"}}, "VEXA_CLOCK"},
      {{"--auth-rate-limit", "0"}, {}, "--auth-rate-limit"},
      {{"--max-streams-per-address", "-3"}, {}, "--max-streams-per-address"},
      {{"--max-connections", "lots"}, {}, "--max-connections"},
      {{"--db-busy-timeout", "0"}, {}, "--db-busy-timeout"},
      // Development routes sign anyone in: never on an address others can reach.
      {{"--dev", "--host", "0.0.0.0"}, {}, "loopback"},
      {{"--host", "192.168.1.5"}, {{"VEXA_DEV", "1"}}, "loopback"},
      {{"--dev", "--host", "127.0.0.1.evil.example"}, {}, "loopback"},
  };
  for (const auto& c : cases) {
    auto result = parse(c.args, env_of(c.env));
    auto* invalid = std::get_if<Invalid>(&result);
    // ASSERT ends the case before invalid is dereferenced when parse did not refuse.
    ASSERT_NE(invalid, nullptr) << c.expected;
    EXPECT_NE(invalid->message.find(c.expected), std::string::npos) << invalid->message;
  }
}

// Limit flags fill unsigned counts, and --db-busy-timeout is read in milliseconds.
TEST(Config, LimitsAndDevelopmentOnLoopback) {
  Config c = parse_ok({"--auth-rate-limit", "7", "--max-connections", "9", "--max-connections-per-address", "3",
                       "--max-streams", "5", "--max-streams-per-address", "2", "--db-busy-timeout", "250"});
  EXPECT_EQ(c.auth_rate_limit, 7u);
  EXPECT_EQ(c.max_connections, 9u);
  EXPECT_EQ(c.max_connections_per_address, 3u);
  EXPECT_EQ(c.max_streams, 5u);
  EXPECT_EQ(c.max_streams_per_address, 2u);
  EXPECT_EQ(c.db_busy_timeout, std::chrono::milliseconds(250));
  // Loopback means any 127.x.y.z, ::1 or localhost. Wildcards, private addresses, short or
  // out-of-range dotted forms and other names are not loopback.
  for (std::string host : {"127.0.0.1", "127.3.2.1", "::1", "localhost"})
    EXPECT_TRUE(parse_ok({"--dev", "--host", host}).dev) << host;
  for (std::string host : {"0.0.0.0", "::", "10.0.0.1", "127.0.0", "127.0.0.256", "example.com"})
    EXPECT_FALSE(is_loopback(host)) << host;
}

TEST(Config, HelpAndVersion) {
  // Help and version are their own alternatives of the result, not a Config.
  EXPECT_TRUE(std::holds_alternative<ShowHelp>(parse({"--help"}, env_of({}))));
  EXPECT_TRUE(std::holds_alternative<ShowVersion>(parse({"--version"}, env_of({}))));
}

}  // namespace
}  // namespace vexa::server::config
