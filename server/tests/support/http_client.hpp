#pragma once

#include <chrono>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vexa::server::testing {

struct HttpResponse {
  int status = 0;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;

  std::optional<std::string> header(const std::string& name) const;
  // The body parsed as JSON (null when it is not JSON).
  nlohmann::json json() const;
};

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// A small blocking HTTP/1.1 client for tests: one connection per request, the target sent exactly as given.
class HttpClient {
 public:
  explicit HttpClient(unsigned short port, std::string host = "127.0.0.1");

  HttpResponse request(const std::string& method, const std::string& target, const HeaderList& headers = {},
                       const std::optional<std::string>& body = std::nullopt) const;
  HttpResponse get(const std::string& target, const HeaderList& headers = {}) const;
  HttpResponse post_json(const std::string& target, const nlohmann::json& body,
                         const HeaderList& headers = {}) const;

  struct RawReply {
    std::string data;
    bool closed_by_server = false;  // false: our timeout ended the wait
  };
  // Sends raw bytes and returns whatever comes back until the server closes (or the timeout passes).
  RawReply raw(const std::string& bytes, std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

  unsigned short port() const { return port_; }

 private:
  unsigned short port_;
  std::string host_;
};

}  // namespace vexa::server::testing
