#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "support/http_client.hpp"

namespace vexa::server::testing {

// Reads an event stream as it arrives (chunk by chunk), for tests of streaming answers.
class StreamReader {
 public:
  StreamReader(unsigned short port, const std::string& target, const HeaderList& headers = {});
  // A stream answered to a request with a body (POST).
  StreamReader(unsigned short port, const std::string& method, const std::string& target, const HeaderList& headers,
               const std::string& body);
  ~StreamReader();

  int status() const { return status_; }
  std::optional<std::string> header(const std::string& name) const;
  // Reads until `done(body so far)` holds, the body ends, or `timeout` passes. Returns the body so far.
  const std::string& read_until(const std::function<bool(const std::string&)>& done,
                                std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // The server finished the body properly (the terminating chunk arrived).
  bool ended() const { return ended_; }
  // The connection broke (reset or closed without finishing the body).
  bool broken() const { return broken_; }
  const std::string& body() const { return body_; }
  void close();

 private:
  struct State;
  std::unique_ptr<State> state_;
  int status_ = 0;
  std::string body_;
  bool ended_ = false;
  bool broken_ = false;
};

}  // namespace vexa::server::testing
