// Event streams, graceful stop and durability, against the real server (development diagnostics routes).
#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <future>
#include <mutex>
#include <regex>
#include <thread>

#include "support/api.hpp"
#include "support/stream_reader.hpp"
#include "support/test_server.hpp"

namespace vexa::server::testing {
namespace {
using nlohmann::json;

// Counts non-overlapping matches because each search resumes just past the previous match; for
// example, "aaaa" searched for "aa" gives 2, not 3.
int count_of(const std::string& text, const std::string& what) {
  int n = 0;
  for (auto p = text.find(what); p != std::string::npos; p = text.find(what, p + what.size())) ++n;
  return n;
}

// Waits (bounded) until the server reports `streams` open event streams.
bool streams_become(const HttpClient& client, int streams) {
  // Polls up to 200 times with 25 ms pauses, so it gives up after about five seconds; the server's
  // stream count changes some time after a client connects or leaves, not at once.
  for (int i = 0; i < 200; ++i) {
    if (client.get("/dev/stats").json()["streams"] == streams) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  return false;
}

TEST(EventStreams, BlocksFollowTheStreamFormatAndEndCleanly) {
  TestServer server({.dev = true});
  StreamReader stream(server.port(), "/dev/events?count=3", {{"Origin", "vexa-app://app"}});
  EXPECT_EQ(stream.status(), 200);
  EXPECT_EQ(stream.header("Content-Type"), "text/event-stream; charset=utf-8");
  EXPECT_EQ(stream.header("Access-Control-Allow-Origin"), "vexa-app://app");
  // A predicate that never matches makes the reader keep reading until the stream ends, so the
  // body then holds the whole stream.
  stream.read_until([](const std::string&) { return false; });
  EXPECT_TRUE(stream.ended());
  // With count=3 the server sends seq 0 to 2 and then the [DONE] marker, each as a data line
  // closed by a blank line.
  EXPECT_EQ(stream.body(), "data: {\"seq\":0}\n\ndata: {\"seq\":1}\n\ndata: {\"seq\":2}\n\ndata: [DONE]\n\n");
}

TEST(EventStreams, QuietStreamsSendHeartbeats) {
  // The heartbeat option is set to 1 and there are 2600 ms between events, so the quiet gaps are
  // expected to be long enough for at least one keep-alive comment.
  TestServer server({.extra_args = {"--stream-heartbeat", "1"}, .dev = true});
  StreamReader stream(server.port(), "/dev/events?count=2&interval_ms=2600");
  const std::string& body =
      stream.read_until([](const std::string& b) { return b.find("[DONE]") != std::string::npos; });
  EXPECT_GE(count_of(body, ": keep-alive\n\n"), 1) << body;
  EXPECT_NE(body.find("data: {\"seq\":1}\n\n"), std::string::npos);
  // Heartbeats are whole comment blocks: between them the data blocks stay intact.
  std::regex block_form("^(: keep-alive\n\n|data: [^\n]+\n\n)*$");
  // The regex matches only if the body is a run of whole blocks, so a keep-alive written inside a
  // data block would fail it.
  EXPECT_TRUE(std::regex_match(body, block_form)) << body;
}

TEST(EventStreams, AClientThatLeavesEndsItsStream) {
  TestServer server({.dev = true});
  auto client = server.client();
  {
    // With count=0 the stream is still producing after seq 2, so here it ends because the client
    // closes it, not because it runs out.
    StreamReader stream(server.port(), "/dev/events?count=0&interval_ms=50");
    stream.read_until([](const std::string& b) { return b.find("\"seq\":2") != std::string::npos; });
    EXPECT_TRUE(streams_become(client, 1));
    stream.close();
  }
  // Leaving the scope closes the reader; the server must notice, drop its count to zero and still
  // answer other requests.
  EXPECT_TRUE(streams_become(client, 0));
  EXPECT_EQ(client.get("/health").status, 200);
}

TEST(EventStreams, ASlowReaderLosesNothingAndHoldsUpNobody) {
  TestServer server({.dev = true});
  auto client = server.client();
  // The producer is as fast as it can be; this reader does not read for a while.
  StreamReader stream(server.port(), "/dev/events?count=20000");
  // While this reader is idle, the fast producer fills the connection's buffers; the health check
  // shows that other requests are still served meanwhile.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(client.get("/health").status, 200);
  const std::string& body =
      stream.read_until([](const std::string&) { return false; }, std::chrono::seconds(60));
  ASSERT_TRUE(stream.ended());
  // Every event arrives, in order.
  std::size_t at = 0;
  // Samples every 997th seq (0, 997, 1994 and so on up to 19940); each search starts at the
  // previous match, so this also checks their order.
  for (int i = 0; i < 20000; i += 997) {
    at = body.find("data: {\"seq\":" + std::to_string(i) + "}\n\n", at);
    ASSERT_NE(at, std::string::npos) << i;
  }
  // 20000 events plus the closing [DONE] block give 20001 "data: " prefixes.
  EXPECT_EQ(count_of(body, "data: "), 20001);
}

TEST(GracefulStop, RunningRequestsFinishAndStreamsEndCleanly) {
  TestServer server({.dev = true});
  auto client = server.client();
  StreamReader stream(server.port(), "/dev/events?count=0&interval_ms=100");
  stream.read_until([](const std::string& b) { return b.find("\"seq\":1") != std::string::npos; });
  // Runs on its own thread so the request is still in flight when SIGTERM arrives.
  auto slow = std::async(std::launch::async, [&] { return client.get("/dev/sleep?ms=1500"); });
  ASSERT_TRUE(streams_become(client, 1));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the slow request is running now

  ::kill(server.pid(), SIGTERM);
  // A graceful stop must let the 1500 ms sleep finish and answer it, not drop the connection.
  HttpResponse answer = slow.get();
  EXPECT_EQ(answer.status, 200);
  EXPECT_EQ(answer.json()["slept"], 1500);
  stream.read_until([](const std::string&) { return false; });
  EXPECT_TRUE(stream.ended()) << "the stream was cut instead of ended";
  // The signal was already sent, so stop is passed 0 here and the process must report exit status
  // 0.
  EXPECT_EQ(server.stop(0), 0);
}

TEST(Durability, AKillDuringABurstOfWritesLosesNoAcknowledgedWrite) {
  TempDir dir;
  std::mutex mutex;
  std::vector<json> acknowledged;
  std::atomic<bool> stop{false};
  {
    TestServer server({.data_dir = dir.path()});
    auto client = server.client();
    std::vector<std::thread> writers;
    // Six writers share one client and the acknowledged list; a write counts only once a 200
    // response has been received and recorded under the mutex.
    for (int t = 0; t < 6; ++t) {
      writers.emplace_back([&] {
        while (!stop) {
          try {
            auto r = client.post_json("/auth/guest", json::object());
            if (r.status != 200) continue;
            std::lock_guard lock(mutex);
            acknowledged.push_back(r.json());
          } catch (const std::exception&) {
            // The server is gone mid-request: that write was never acknowledged.
          }
        }
      });
    }
    // Kill while the writers are in full flow.
    for (int i = 0; i < 400; ++i) {
      {
        // Waits up to about four seconds (400 × 10 ms) for 40 acknowledged writes, so the kill
        // lands while writes are in flight.
        std::lock_guard lock(mutex);
        if (acknowledged.size() >= 40) break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The expected status follows the 128-plus-signal-number convention for a process ended by a
    // signal.
    EXPECT_EQ(server.stop(SIGKILL), 128 + SIGKILL);
    // The stop flag is set only after the kill, so writers keep sending until the server is gone;
    // their failed requests end in the catch.
    stop = true;
    for (auto& w : writers) w.join();
  }
  // Requires at least 10 acknowledged writes, so a kill that came before any real traffic cannot
  // pass.
  ASSERT_GE(acknowledged.size(), 10u);

  TestServer restarted({.data_dir = dir.path()});
  auto client = restarted.client();
  for (const auto& guest : acknowledged) {
    // Each acknowledged guest's access token must still resolve to the same user after a restart
    // on the same data directory.
    auto me = client.get("/auth/me", bearer(guest["accessToken"]));
    ASSERT_EQ(me.status, 200) << "lost guest " << guest["user"]["id"];
    EXPECT_EQ(me.json()["id"], guest["user"]["id"]);
  }
  // Their sessions and refresh tokens were written in the same transactions.
  auto renewed = client.post_json("/auth/refresh", {{"refreshToken", acknowledged.back()["refreshToken"]}});
  EXPECT_EQ(renewed.status, 200);
  // Uses at least rather than equal because a write can commit before the kill while its response
  // never reaches a writer.
  EXPECT_GE(count_rows(dir.path(), "SELECT 1 FROM users"), static_cast<long>(acknowledged.size()));
}

}  // namespace
}  // namespace vexa::server::testing
