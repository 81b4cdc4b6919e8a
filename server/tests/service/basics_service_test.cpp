// The real binary over HTTP: health, cross-origin answers, the web build and the limits of the network layer.
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <thread>

#include "support/test_server.hpp"

namespace vexa::server::testing {
namespace {
namespace fs = std::filesystem;

TEST(ServerBasics, HealthAnswersJsonWithTheVersion) {
  TestServer server;
  auto r = server.client().get("/health");
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.header("Content-Type"), "application/json");
  // The version must equal the VEXA_VERSION value this test binary was built with.
  EXPECT_EQ(r.json(), (nlohmann::json{{"ok", true}, {"version", VEXA_VERSION}}));
  // A clean SIGTERM stop exits with status 0. The log is read after the stop and must hold a "api
  // METHOD PATH STATUS" line for the request.
  EXPECT_EQ(server.stop(SIGTERM), 0);
  EXPECT_NE(server.log().find("api GET /health 200"), std::string::npos) << server.log();
}

TEST(ServerBasics, UnknownPathsAndMethodsGetJsonErrors) {
  TestServer server;
  auto missing = server.client().get("/no/such/thing");
  EXPECT_EQ(missing.status, 404);
  EXPECT_EQ(missing.json()["message"], "Not found");
  auto wrong = server.client().request("DELETE", "/health");
  // /health only takes GET, so a DELETE gets 405 with an Allow header naming just GET.
  EXPECT_EQ(wrong.status, 405);
  EXPECT_EQ(wrong.header("Allow"), "GET");
  // Spanish is listed first in the weighted Accept-Language list, so the error message comes back
  // in Spanish.
  auto spanish = server.client().get("/no/such/thing", {{"Accept-Language", "es-ES,es;q=0.9,en;q=0.8"}});
  EXPECT_EQ(spanish.json()["message"], "No encontrado");
}

TEST(ServerBasics, CrossOriginAnswersForTheHostAndTheWebBuild) {
  TempDir web;
  std::ofstream(web.path() / "index.html") << "<html></html>";
  // Setting web_root opens a second listener, and its port is read through web_port().
  TestServer server({.web_root = web.path()});
  std::string web_origin = "http://127.0.0.1:" + std::to_string(*server.web_port());
  auto client = server.client();

  for (const std::string& origin :
       {std::string("vexa-app://app"), std::string("http://localhost:3002"), web_origin}) {
    auto pre = client.request("OPTIONS", "/auth/me",
                              {{"Origin", origin},
                               {"Access-Control-Request-Method", "GET"},
                               {"Access-Control-Request-Headers", "authorization,x-device-id"}});
    // The preflight asks for the authorization and x-device-id headers, and the request must still
    // be allowed with 204.
    EXPECT_EQ(pre.status, 204) << origin;
    EXPECT_EQ(pre.header("Access-Control-Allow-Origin"), origin);
    auto actual = client.get("/health", {{"Origin", origin}});
    EXPECT_EQ(actual.header("Access-Control-Allow-Origin"), origin);
  }
  auto foreign = client.request(
      "OPTIONS", "/auth/me", {{"Origin", "http://evil.example"}, {"Access-Control-Request-Method", "GET"}});
  // A preflight from an unlisted origin gets 403 with no allow header. A plain GET from it still
  // gets an answer, but without the header.
  EXPECT_EQ(foreign.status, 403);
  EXPECT_FALSE(foreign.header("Access-Control-Allow-Origin"));
  EXPECT_FALSE(
      client.get("/health", {{"Origin", "http://evil.example"}}).header("Access-Control-Allow-Origin"));
}

TEST(ServerBasics, AllowedOriginsAreConfigurable) {
  // The configured list replaces the defaults instead of adding to them, as the refused built-in
  // origin below shows.
  TestServer server({.extra_args = {"--allowed-origins", "https://app.example"}});
  auto client = server.client();
  auto listed = client.request("OPTIONS", "/health",
                               {{"Origin", "https://app.example"}, {"Access-Control-Request-Method", "GET"}});
  EXPECT_EQ(listed.status, 204);
  auto default_gone = client.request(
      "OPTIONS", "/health", {{"Origin", "vexa-app://app"}, {"Access-Control-Request-Method", "GET"}});
  EXPECT_EQ(default_gone.status, 403);
}

TEST(ServerBasics, ServesTheWebBuildAndRefusesTraversal) {
  TempDir dir;
  // The web root is a subfolder, so secret.txt sits one level above it and can only be reached by
  // leaving the root.
  fs::path root = dir.path() / "web";
  fs::create_directories(root / "assets");
  std::ofstream(root / "index.html") << "<html>vexa</html>";
  std::ofstream(root / "assets" / "app-1.js") << "export{}";
  std::ofstream(root / "assets" / "app-1.css") << "body{}";
  std::ofstream(dir.path() / "secret.txt") << "do not serve";
  TestServer server({.web_root = root});
  HttpClient web(*server.web_port());

  auto index = web.get("/");
  EXPECT_EQ(index.status, 200);
  EXPECT_EQ(index.body, "<html>vexa</html>");
  EXPECT_EQ(index.header("Content-Type"), "text/html; charset=utf-8");
  auto js = web.get("/assets/app-1.js");
  EXPECT_EQ(js.header("Content-Type"), "text/javascript; charset=utf-8");
  EXPECT_EQ(web.get("/assets/app-1.css").header("Content-Type"), "text/css; charset=utf-8");
  // A path with no matching file is answered with index.html. A missing file under /assets still
  // gets 404.
  auto route = web.get("/settings/account");
  EXPECT_EQ(route.status, 200);
  EXPECT_EQ(route.body, "<html>vexa</html>");
  EXPECT_EQ(web.get("/assets/missing.js").status, 404);
  auto head = web.request("HEAD", "/assets/app-1.js");
  EXPECT_EQ(head.status, 200);
  // "export{}" is 8 bytes. HEAD reports that length without a body.
  EXPECT_EQ(head.header("Content-Length"), "8");

  // Plain, nested and percent-encoded forms of ".." and "/" in both letter cases must all get 403,
  // and none may leak the file's text.
  for (std::string target : {"/../secret.txt", "/assets/../../secret.txt", "/%2e%2e/secret.txt",
                             "/..%2fsecret.txt", "/assets/..%2F..%2Fsecret.txt"}) {
    auto r = web.get(target);
    EXPECT_EQ(r.status, 403) << target;
    EXPECT_EQ(r.body.find("do not serve"), std::string::npos) << target;
  }
}

TEST(ServerBasics, RefusesOversizedBodiesAndHeaders) {
  TestServer server({.extra_args = {"--max-body", "1024"}});
  auto client = server.client();
  // 4096 bytes against a --max-body of 1024, sent to a path that does not take POST, so the size
  // check comes first.
  auto big_body =
      client.request("POST", "/health", {{"Content-Type", "application/json"}}, std::string(4096, 'x'));
  EXPECT_EQ(big_body.status, 413);
  EXPECT_EQ(big_body.json()["message"], "Request body too large");
  auto big_header = client.get("/health", {{"X-Filler", std::string(32 * 1024, 'y')}});
  // Headers have their own limit, separate from --max-body: a single 32 KiB header line is refused
  // with 431.
  EXPECT_EQ(big_header.status, 431);
  // raw() sends the bytes as they are. The reply's status line must contain " 400 ".
  auto malformed = client.raw("NOT-HTTP\r\n\r\n").data;
  EXPECT_NE(malformed.find(" 400 "), std::string::npos) << malformed;
  // The server is still fine afterwards.
  EXPECT_EQ(client.get("/health").status, 200);
}

TEST(ServerBasics, DropsAClientThatSendsTooSlowly) {
  TestServer server({.extra_args = {"--read-timeout", "1"}});
  // Half a request line, then silence: the server must hang up rather than wait for the rest.
  auto answer = server.client().raw("GET /hea", std::chrono::seconds(60));
  // The client waits up to 60 seconds. closed_by_server shows the server ended the connection
  // first, after its short read timeout.
  EXPECT_TRUE(answer.closed_by_server);
  EXPECT_EQ(answer.data.find("200"), std::string::npos);
  EXPECT_EQ(server.client().get("/health").status, 200);
}

TEST(ServerBasics, StopsCleanlyOnSigintAndSigterm) {
  // Each signal needs a fresh server, because stop() ends the process.
  for (int signal : {SIGINT, SIGTERM}) {
    TestServer server;
    EXPECT_EQ(server.client().get("/health").status, 200);
    EXPECT_EQ(server.stop(signal), 0) << signal;
  }
}

TEST(ServerBasics, DeepJsonIsRefusedWhileReadAndTheServerKeepsAnswering) {
  TestServer server;
  auto client = server.client();
  // A few hundred thousand levels, far under the body limit: enough to overflow a recursive parser.
  std::string deep = std::string(300'000, '[') + std::string(300'000, ']');
  for (std::string path : {"/auth/login", "/auth/register", "/auth/refresh"}) {
    auto r = client.request("POST", path, {{"Content-Type", "application/json"}}, deep);
    EXPECT_EQ(r.status, 400) << path;
    EXPECT_EQ(r.json()["code"], "json_too_deep") << path;
  }
  auto es = client.request("POST", "/auth/login", {{"Content-Type", "application/json"}, {"Accept-Language", "es"}},
                           "{\"email\":" + deep + "}");
  EXPECT_EQ(es.json()["message"], "El cuerpo JSON está anidado demasiado (64 niveles como máximo)");
  EXPECT_EQ(client.get("/health").status, 200);
  // Sixty-four levels are read; the body is then refused only for what it says.
  std::string at_limit = "{\"email\":" + std::string(63, '[') + std::string(63, ']') + "}";
  auto fine = client.request("POST", "/auth/login", {{"Content-Type", "application/json"}}, at_limit);
  EXPECT_EQ(fine.json()["code"], "invalid_field") << fine.body;
  auto broken = client.request("POST", "/auth/login", {{"Content-Type", "application/json"}}, "{\"email\": [1");
  // A shallow but unfinished body gets invalid_json, not the depth code.
  EXPECT_EQ(broken.json()["code"], "invalid_json");
}

}  // namespace
}  // namespace vexa::server::testing
