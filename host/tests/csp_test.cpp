/*
 * Checks the Content-Security-Policy header built from a deployment. A local parser splits the
 * header into directive names and ordered sources, and production() supplies a release-like
 * deployment. Each test changes a field or two of that deployment and compares the directives
 * affected, ending with the deployment compiled into this binary.
 */
#include "security/csp.hpp"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "config/deployment.hpp"

namespace vexa::host::security {
namespace {

// directive name -> its sources, in order
std::map<std::string, std::vector<std::string>> parse(const std::string& header) {
  std::map<std::string, std::vector<std::string>> out;
  std::stringstream stream(header);
  std::string directive;
  // Each ';' segment gives one directive: its first word is the name and the remaining words are
  // its sources, kept in order so the comparisons below are exact. A name seen twice fails the
  // test rather than being merged.
  while (std::getline(stream, directive, ';')) {
    std::stringstream words(directive);
    std::string name, source;
    words >> name;
    EXPECT_FALSE(out.contains(name)) << "directive twice: " << name;
    auto& sources = out[name];
    while (words >> source) sources.push_back(source);
  }
  return out;
}

// development_build is off, so the two loopback development servers listed here must not reach the
// policy. The error-ingest, analytics and chart-frame sources are the configured services expected
// in connect-src and frame-src.
config::Deployment production() {
  return config::Deployment{
      .backend_url = "https://api.vexa.example",
      .http_hosts = {},
      .development_servers = {"http://127.0.0.1:3001", "http://127.0.0.1:3002"},
      .development_build = false,
      .error_reporting_ingest = "https://ingest.errors.example",
      .analytics_sources = {"https://*.googleapis.com", "https://*.firebaseio.com"},
      .chart_widget_frame_sources = {"https://*.charts.example"},
      .apple_authorize_url = "",
      .updater_public_key = "",
  };
}

TEST(ContentSecurityPolicy, ProductionAllowsOwnOriginBackendAndConfiguredServicesOnly) {
  const std::string_view hashes[] = {"'sha256-abc='"};
  const auto policy = parse(content_security_policy(production(), hashes));

  using Sources = std::vector<std::string>;
  EXPECT_EQ(policy.at("default-src"), Sources({"'self'"}));
  EXPECT_EQ(policy.at("script-src"), Sources({"'self'", "'sha256-abc='"}));
  EXPECT_EQ(policy.at("style-src"), Sources({"'self'", "'unsafe-inline'"}));
  EXPECT_EQ(policy.at("font-src"), Sources({"'self'", "data:"}));
  EXPECT_EQ(policy.at("img-src"), Sources({"'self'", "data:", "https:"}));
  EXPECT_EQ(policy.at("frame-src"), Sources({"https://*.charts.example"}));
  // The order is part of the expectation: own origin, the backend as https and as its wss twin,
  // analytics, then error ingest.
  EXPECT_EQ(policy.at("connect-src"), Sources({"'self'", "https://api.vexa.example", "wss://api.vexa.example",
                                               "https://*.googleapis.com", "https://*.firebaseio.com",
                                               "https://ingest.errors.example"}));
}

TEST(ContentSecurityPolicy, DevelopmentServersOnlyInDevelopmentBuilds) {
  auto deployment = production();
  deployment.development_build = true;
  // An empty frame source list must become 'none', not an empty directive.
  deployment.chart_widget_frame_sources = {};
  const auto policy = parse(content_security_policy(deployment, {}));
  const auto& connect = policy.at("connect-src");
  EXPECT_NE(std::find(connect.begin(), connect.end(), "http://127.0.0.1:3001"), connect.end());
  EXPECT_NE(std::find(connect.begin(), connect.end(), "http://127.0.0.1:3002"), connect.end());
  // Nothing to frame when the widget provider is off.
  EXPECT_EQ(policy.at("frame-src"), std::vector<std::string>({"'none'"}));
  // Without hashes no inline script may run.
  EXPECT_EQ(policy.at("script-src"), std::vector<std::string>({"'self'"}));

  // With development_build false, no loopback entry may appear in connect-src.
  const auto production_policy = parse(content_security_policy(production(), {}));
  for (const auto& source : production_policy.at("connect-src"))
    EXPECT_EQ(source.find("127.0.0.1"), std::string::npos);
}

TEST(ContentSecurityPolicy, PlainHttpBackendGetsPlainWebSocketsAndNoDuplicates) {
  auto deployment = production();
  deployment.backend_url = "http://127.0.0.1:3001";
  deployment.development_build = true;
  const auto policy = parse(content_security_policy(deployment, {}));
  const auto& connect = policy.at("connect-src");
  EXPECT_EQ(std::count(connect.begin(), connect.end(), "http://127.0.0.1:3001"), 1);
  EXPECT_NE(std::find(connect.begin(), connect.end(), "ws://127.0.0.1:3001"), connect.end());
}

TEST(ContentSecurityPolicy, CompiledDeploymentIsTheLocalOne) {
  const auto& deployment = config::deployment();
  EXPECT_EQ(deployment.backend_url, "http://127.0.0.1:3001");
  const auto policy = parse(content_security_policy(deployment, {}));
  const auto& connect = policy.at("connect-src");
  // The local web build server only with development mode, which a Release build leaves off unless asked.
  EXPECT_EQ(std::find(connect.begin(), connect.end(), "http://127.0.0.1:3002") != connect.end(),
            deployment.development_build);
}

}  // namespace
}  // namespace vexa::host::security
