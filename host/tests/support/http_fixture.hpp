#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace vexa::host::testing {

struct RawRequest {
  std::string method;
  std::string target;
  std::map<std::string, std::string> headers;  // lower-case names
  std::string body;
};

// One accepted connection: the handler writes the raw response.
class Connection {
 public:
  explicit Connection(int fd) : fd_(fd) {}
  // false once the client went away.
  bool write(std::string_view bytes);

 private:
  int fd_;
};

// A loopback HTTP/1.1 server whose answers a test scripts byte by byte, one connection at a time each on a
// thread of its own.
class HttpFixture {
 public:
  using Handler = std::function<void(const RawRequest&, Connection&)>;

  explicit HttpFixture(Handler handler);
  ~HttpFixture();
  HttpFixture(const HttpFixture&) = delete;
  HttpFixture& operator=(const HttpFixture&) = delete;

  std::string origin() const { return "http://127.0.0.1:" + std::to_string(port_); }
  int connections() const { return connections_.load(); }
  std::vector<RawRequest> requests() const;

  static std::string response(int status, const std::string& body,
                              const std::vector<std::pair<std::string, std::string>>& headers = {});

 private:
  void accept_loop();
  void serve(int fd);

  Handler handler_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> connections_{0};
  mutable std::mutex mutex_;
  std::vector<RawRequest> requests_;
  std::vector<std::thread> workers_;
  std::thread acceptor_;
};

}  // namespace vexa::host::testing
