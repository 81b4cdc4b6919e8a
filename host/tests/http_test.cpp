/*
 * Exercises HTTP at two levels. net::perform runs one request against a loopback HttpFixture under
 * a UrlScope and reports the head and body chunks to a TransferObserver. HttpPlugin exposes
 * transfers to the page through commands on a FakeHost router, keyed by a resource id that fetch
 * issues, fetch_send runs and the body reads drain. The transfer tests cover scope checks on every
 * hop, credential stripping, limits, cancellation and connection failure. The plugin tests cover
 * the id's lifecycle, cancellation from another thread and shutdown during a waiting read.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "net/transfer.hpp"
#include "plugins/http/http_plugin.hpp"
#include "plugins/http/request_config.hpp"
#include "support/fake_host.hpp"
#include "support/http_fixture.hpp"
#include "vexa/common/base64.hpp"

namespace vexa::host::plugins::http {
namespace {

using testing::HttpFixture;
using namespace std::chrono_literals;

// The single entry has port -1. The tests below reach the fixture on its own port through this
// scope, while a scope naming port 1 refuses it.
security::UrlScope loopback_scope() { return security::UrlScope({{"http", "127.0.0.1", -1}}); }

// Keeps the last head, the number of heads seen and the concatenated body. after_first_chunk,
// despite its name, runs after every chunk, and on_data always returns true.
class Collect : public net::TransferObserver {
 public:
  void on_head(const net::ResponseHead& h) override {
    head = h;
    ++heads;
  }
  bool on_data(std::string_view chunk) override {
    body.append(chunk);
    if (after_first_chunk) after_first_chunk();
    return true;
  }
  net::ResponseHead head;
  int heads = 0;
  std::string body;
  std::function<void()> after_first_chunk;
};

// Answers with what it received: method, body and one header.
void echo(const testing::RawRequest& request, testing::Connection& connection) {
  // Headers are looked up by lowercase name, which is how the X-Vexa header a test sends is found.
  // The reply joins method, target, body and that header with single spaces.
  const auto custom = request.headers.find("x-vexa");
  connection.write(HttpFixture::response(201,
                                         request.method + " " + request.target + " " + request.body + " " +
                                             (custom == request.headers.end() ? "" : custom->second),
                                         {{"X-Answer", "yes"}}));
}

TEST(Transfer, SendsMethodHeadersAndBodyAndReadsTheAnswer) {
  HttpFixture server(echo);
  net::Request request;
  request.method = "POST";
  request.url = server.origin() + "/auth/login?x=1";
  request.headers = {{"X-Vexa", "1"}, {"Content-Type", "application/json"}};
  request.body = R"({"a":1})";
  Collect out;
  const std::atomic<bool> cancelled{false};
  ASSERT_TRUE(net::perform(request, loopback_scope(), out, cancelled).ok());
  EXPECT_EQ(out.heads, 1);
  EXPECT_EQ(out.head.status, 201);
  EXPECT_EQ(out.head.status_text, "Status");
  EXPECT_EQ(out.head.url, request.url);
  EXPECT_EQ(out.body, R"(POST /auth/login?x=1 {"a":1} 1)");
  // Header names come back lowercased, so the server's X-Answer is searched for as x-answer.
  const auto answer = std::find(out.head.headers.begin(), out.head.headers.end(),
                                std::pair<std::string, std::string>{"x-answer", "yes"});
  EXPECT_NE(answer, out.head.headers.end());
}

TEST(Transfer, OutOfScopeFailsBeforeAnyConnection) {
  HttpFixture server(echo);
  const security::UrlScope other_port({{"http", "127.0.0.1", 1}});
  net::Request request;
  request.url = server.origin() + "/";
  Collect out;
  const std::atomic<bool> cancelled{false};
  const Status status = net::perform(request, other_port, out, cancelled);
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error().message, "url not allowed on the configured scope: " + request.url);
  // Zero connections shows the scope is checked before connecting, and no head reached the
  // observer.
  EXPECT_EQ(server.connections(), 0);
  EXPECT_EQ(out.heads, 0);
}

TEST(Transfer, RedirectsAreFollowedOnlyInsideTheScope) {
  HttpFixture target(echo);
  const std::string inside = target.origin() + "/landing";
  HttpFixture redirector([&inside](const testing::RawRequest& request, testing::Connection& connection) {
    if (request.target == "/inside") {
      // A 303 to an address inside the scope must be followed.
      connection.write(HttpFixture::response(303, "", {{"Location", inside}}));
    } else {
      // Every other path redirects outside the scope.
      connection.write(HttpFixture::response(302, "", {{"Location", "http://198.51.100.7/steal"}}));
    }
  });
  const std::atomic<bool> cancelled{false};

  net::Request request;
  request.method = "POST";
  request.body = "data";
  request.url = redirector.origin() + "/inside";
  Collect followed;
  ASSERT_TRUE(net::perform(request, loopback_scope(), followed, cancelled).ok());
  EXPECT_EQ(followed.heads, 1) << "only the final response is reported";
  EXPECT_EQ(followed.head.url, inside);
  // The 303 turns the request into a GET without the body, and this request sets no X-Vexa header.
  // echo therefore appends an empty body and an empty header, each after a space, giving two
  // trailing spaces.
  EXPECT_EQ(followed.body, "GET /landing  ") << "a 303 continues as GET without the body";

  request.url = redirector.origin() + "/outside";
  Collect refused;
  // The redirect target is checked like the first URL, so the call fails and names the target.
  const Status status = net::perform(request, loopback_scope(), refused, cancelled);
  ASSERT_FALSE(status.ok());
  EXPECT_NE(status.error().message.find("url not allowed on the configured scope: http://198.51.100.7/steal"),
            std::string::npos);
}

TEST(Transfer, CredentialsDoNotFollowARedirectToAnotherOrigin) {
  // Answers with the credentials it was sent.
  const auto credentials = [](const testing::RawRequest& request, testing::Connection& connection) {
    const auto header = [&request](const char* name) {
      const auto found = request.headers.find(name);
      return found == request.headers.end() ? std::string("-") : found->second;
    };
    connection.write(HttpFixture::response(
        200, header("authorization") + " " + header("cookie") + " " + header("x-vexa")));
  };
  HttpFixture other(credentials);
  std::string redirector_origin;
  HttpFixture redirector([&](const testing::RawRequest& request, testing::Connection& connection) {
    if (request.target == "/away") {
      // A second fixture listens on another port, so this is another origin that is still inside
      // the scope.
      connection.write(HttpFixture::response(307, "", {{"Location", other.origin() + "/landing"}}));
    } else if (request.target == "/stay") {
      connection.write(HttpFixture::response(302, "", {{"Location", "/landing"}}));
    } else {
      credentials(request, connection);
    }
  });
  const std::atomic<bool> cancelled{false};
  struct Case {
    const char* path;
    const char* seen;
  };
  // Across origins, Authorization and Cookie are dropped (echoed as -) while X-Vexa stays. A
  // relative redirect keeps the origin and all three headers.
  for (const Case& c : {Case{"/away", "- - 1"}, Case{"/stay", "Bearer t0ken c=1 1"}}) {
    SCOPED_TRACE(c.path);
    net::Request request;
    request.url = redirector.origin() + c.path;
    request.headers = {{"Authorization", "Bearer t0ken"}, {"Cookie", "c=1"}, {"X-Vexa", "1"}};
    Collect out;
    ASSERT_TRUE(net::perform(request, loopback_scope(), out, cancelled).ok());
    EXPECT_EQ(out.body, c.seen);
  }
}

TEST(Transfer, LimitsEndAStalledTransfer) {
  std::atomic<bool> release{false};
  HttpFixture stalled([&release](const testing::RawRequest&, testing::Connection& connection) {
    // Declares 100 bytes but sends five, then holds the connection until release.
    connection.write("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nfirst");
    while (!release) std::this_thread::sleep_for(10ms);
  });
  struct Case {
    const char* name;
    net::Limits limits;
  };
  net::Limits total;
  // One case caps the whole transfer at 300 ms. The other fails once fewer than 10 bytes arrive
  // within one second.
  total.total = 300ms;
  net::Limits slow;
  slow.low_speed_bytes = 10;
  slow.low_speed_time = 1s;
  for (const Case& c : {Case{"total", total}, Case{"low speed", slow}}) {
    SCOPED_TRACE(c.name);
    net::Request request;
    request.url = stalled.origin() + "/updater/latest";
    request.limits = c.limits;
    Collect out;
    const std::atomic<bool> cancelled{false};
    const Status status = net::perform(request, loopback_scope(), out, cancelled);
    ASSERT_FALSE(status.ok());
    EXPECT_NE(status.error().message.find("error sending request for url"), std::string::npos)
        << status.error().message;
    // The five bytes sent before the stall still reach the observer before the error.
    EXPECT_EQ(out.body, "first");
  }
  // Lets both stalled handlers return so the fixture can wind down.
  release = true;
}

TEST(Transfer, CancellationStopsAStreamMidBody) {
  std::atomic<bool> stop_server{false};
  HttpFixture stream([&stop_server](const testing::RawRequest&, testing::Connection& connection) {
    connection.write("HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\n\r\n");
    while (!stop_server && connection.write("data: tick\n\n")) std::this_thread::sleep_for(20ms);
  });
  net::Request request;
  request.url = stream.origin() + "/chat/stream";
  std::atomic<bool> cancelled{false};
  Collect out;
  // Cancels inside the first data callback, so the head has already been reported when perform
  // returns the cancellation.
  out.after_first_chunk = [&cancelled] { cancelled = true; };
  const Status status = net::perform(request, loopback_scope(), out, cancelled);
  // Set only after perform returns, to end the server's loop.
  stop_server = true;
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error().message, "Request cancelled");
  EXPECT_EQ(out.head.status, 200);
}

TEST(Transfer, UnreachableServerIsANetworkError) {
  net::Request request;
  // Port 1 is in scope but nothing listens there, so the failure comes from connecting, and the
  // message gives the URL in parentheses.
  request.url = "http://127.0.0.1:1/";
  Collect out;
  const std::atomic<bool> cancelled{false};
  const Status status = net::perform(request, loopback_scope(), out, cancelled);
  ASSERT_FALSE(status.ok());
  EXPECT_TRUE(status.error().message.starts_with("error sending request for url (http://127.0.0.1:1/)"));
}

TEST(ClientConfig, ReadsThePagesRequest) {
  // The method is uppercased, and data given as byte values becomes the body: 104 and 105 are h
  // and i.
  const auto request = parse_client_config({{"method", "post"},
                                            {"url", "http://x/"},
                                            {"headers", {{"A", "1"}, {"B", "2"}}},
                                            {"data", {104, 105}}});
  ASSERT_TRUE(request.ok());
  EXPECT_EQ(request->method, "POST");
  EXPECT_EQ(request->body, "hi");
  EXPECT_EQ(request->headers.size(), 2u);
  EXPECT_TRUE(parse_client_config({{"url", "http://x/"}, {"headers", {{"A", "1"}}}, {"data", "text"}}).ok());
  // Rejected: no url, byte values outside 0 to 255, a header entry without a value, a method
  // containing a space, and a config that is not an object.
  for (const Json& bad :
       {Json{{"method", "GET"}}, Json{{"url", "http://x/"}, {"data", {256}}},
        Json{{"url", "http://x/"}, {"data", {-1}}}, Json{{"url", "http://x/"}, {"headers", {{"A"}}}},
        Json{{"url", "http://x/"}, {"method", "GE T"}}, Json("x")}) {
    SCOPED_TRACE(bad.dump());
    EXPECT_FALSE(parse_client_config(bad).ok());
  }
}

class HttpPluginTest : public ::testing::Test {
 protected:
  // Members initialise in declaration order: dir and server, then origin from the started server,
  // then host. The host gets the temp folder and a deployment whose backend is that origin, which
  // puts the fixture in scope. Reordering the members would use them before they are built.
  explicit HttpPluginTest(HttpFixture::Handler handler = echo)
      : server(std::move(handler)), origin(server.origin()), host(dir.path(), deployment_for(origin)) {
    plugin.attach(host.router(), host);
  }
  static config::Deployment deployment_for(const std::string& origin) {
    config::Deployment deployment = testing::FakeHost::test_deployment();
    deployment.backend_url = origin;
    return deployment;
  }
  // Every request carries X-Vexa 7, which echo reflects. The returned id is what fetch_send and
  // the body commands take.
  Json fetch(const std::string& method, const std::string& path, const Json& data = nullptr) {
    const auto rid =
        host.call("plugin:http|fetch", {{"clientConfig",
                                         {{"method", method},
                                          {"url", origin + path},
                                          {"headers", Json::array({Json::array({"X-Vexa", "7"})})},
                                          {"data", data}}}});
    EXPECT_TRUE(rid.ok) << rid.error;
    return rid.value;
  }
  std::string read_all(const Json& rid) {
    std::string body;
    // Each read yields a base64 chunk and a done flag. The loop stops on done, on an error, or
    // after 1000 reads so a stuck stream cannot hang the test.
    for (int i = 0; i < 1000; ++i) {
      const auto chunk = host.call("plugin:http|fetch_read_body", {{"rid", rid}});
      EXPECT_TRUE(chunk.ok) << chunk.error;
      if (!chunk.ok) break;
      body += common::base64_decode(chunk.value["data"].get<std::string>()).value_or("<bad base64>");
      if (chunk.value["done"] == true) break;
    }
    return body;
  }

  testing::TempDir dir;
  HttpFixture server;
  std::string origin;
  testing::FakeHost host;
  HttpPlugin plugin;
};

TEST_F(HttpPluginTest, RequestResponseAndStreamedBody) {
  // Bytes 123 and 125 are { and }, so the echoed body reads PUT /watchlists/1 {} 7.
  const Json rid = fetch("PUT", "/watchlists/1", Json::array({123, 125}));
  const auto sent = host.call("plugin:http|fetch_send", {{"rid", rid}});
  ASSERT_TRUE(sent.ok) << sent.error;
  EXPECT_EQ(sent.value["status"], 201);
  EXPECT_EQ(sent.value["url"], origin + "/watchlists/1");
  EXPECT_EQ(sent.value["rid"], rid);
  EXPECT_EQ(read_all(rid), "PUT /watchlists/1 {} 7");
  // The id ends with its body.
  EXPECT_FALSE(host.call("plugin:http|fetch_read_body", {{"rid", rid}}).ok);
}

TEST_F(HttpPluginTest, ScopeRefusalIsImmediateAndClear) {
  const auto refused = host.call("plugin:http|fetch",
                                 {{"clientConfig", {{"method", "GET"}, {"url", "https://example.com/x"}}}});
  ASSERT_FALSE(refused.ok);
  EXPECT_EQ(refused.error, "url not allowed on the configured scope: https://example.com/x");
  EXPECT_EQ(server.connections(), 0);
  // An id that fetch never issued is refused.
  EXPECT_FALSE(host.call("plugin:http|fetch_send", {{"rid", 12345}}).ok);
}

class HttpStreamTest : public HttpPluginTest {
 protected:
  // The handler runs on the fixture's thread. /empty answers 204 with no body. Any other path
  // streams a line every 10 ms, up to 500, until stop is set or a write fails.
  HttpStreamTest()
      : HttpPluginTest([this](const testing::RawRequest& request, testing::Connection& connection) {
          if (request.target == "/empty") {
            connection.write("HTTP/1.1 204 No Content\r\n\r\n");
            return;
          }
          connection.write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\n");
          for (int i = 0; !stop && i < 500; ++i) {
            if (!connection.write("piece\n")) return;
            std::this_thread::sleep_for(10ms);
          }
        }) {}
  // Ends the streaming loop so the handler can return.
  ~HttpStreamTest() override { stop = true; }
  std::atomic<bool> stop{false};
};

TEST_F(HttpStreamTest, CancellingTheBodyRejectsTheWaitingRead) {
  const Json rid = fetch("GET", "/stream");
  ASSERT_TRUE(host.call("plugin:http|fetch_send", {{"rid", rid}}).ok);
  const auto first = host.call("plugin:http|fetch_read_body", {{"rid", rid}});
  ASSERT_TRUE(first.ok);
  EXPECT_EQ(first.value["done"], false);

  // The cancel comes from a second thread while this one keeps reading.
  std::thread canceller([this, rid] {
    std::this_thread::sleep_for(30ms);
    EXPECT_TRUE(host.call("plugin:http|fetch_cancel_body", {{"rid", rid}}).ok);
  });
  // Reads until the cancellation lands: the read then waiting fails with the cancellation text.
  std::string error;
  for (int i = 0; i < 1000 && error.empty(); ++i) {
    const auto next = host.call("plugin:http|fetch_read_body", {{"rid", rid}});
    if (!next.ok) error = next.error;
  }
  canceller.join();
  // Depending on timing, a read sees either the cancellation itself or an id already removed.
  EXPECT_TRUE(error == "Request cancelled" || error.find("is invalid") != std::string::npos) << error;
}

TEST_F(HttpStreamTest, QuittingEndsEveryTransferBeforeTheTablesClose) {
  const Json rid = fetch("GET", "/stream");
  ASSERT_TRUE(host.call("plugin:http|fetch_send", {{"rid", rid}}).ok);
  // A read waits on the stream's transfer thread while the host quits.
  auto answer = std::make_shared<std::promise<std::string>>();
  host.router().dispatch(
      {"main", "plugin:http|fetch_read_body", {{"rid", rid}}},
      channel::Reply([answer](bool ok, std::string text) { answer->set_value(ok ? "" : text); }));
  // Shutdown must release the waiting read within five seconds, either as a final chunk or as the
  // cancellation.
  host.run_shutdown_tasks();
  // Every transfer thread has been joined here, so nothing reports into the resource table after this.
  auto read = answer->get_future();
  ASSERT_EQ(read.wait_for(5s), std::future_status::ready);
  const std::string error = read.get();
  EXPECT_TRUE(error.empty() || error == "Request cancelled") << error;
  host.resources().close_all();
}

TEST_F(HttpStreamTest, NoBodyStatusesEndWithTheResponse) {
  // A 204 carries no body, so the transfer ends with the response head.
  const Json rid = fetch("DELETE", "/empty");
  const auto sent = host.call("plugin:http|fetch_send", {{"rid", rid}});
  ASSERT_TRUE(sent.ok) << sent.error;
  EXPECT_EQ(sent.value["status"], 204);
  EXPECT_TRUE(host.call("plugin:http|fetch_cancel", {{"rid", rid}}).ok)
      << "cancelling what ended is harmless";
}

}  // namespace
}  // namespace vexa::host::plugins::http
