#pragma once

#include <chrono>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "util/result.hpp"

// A blocking client of one OpenAI-compatible chat-completions server over plain HTTP (a model server on this
// machine or the local network). The key, when there is one, goes in the Authorization header and nowhere else.
namespace vexa::server::assistant::model {

struct ServerAddress {
  std::string host;
  std::string port;
  std::string base_path;  // "/v1"
};

// "http://127.0.0.1:8080/v1" → host, port, path; nothing for anything else.
std::optional<ServerAddress> parse_address(std::string_view url);

class ChatCompletionsClient {
 public:
  ChatCompletionsClient(ServerAddress address, std::optional<std::string> key);

  // POSTs `request` to <base>/chat/completions and hands each piece of the body to `on_bytes` as it
  // arrives, until the body ends, `on_bytes` returns false, or `deadline` passes. An error for a
  // connection failure, a non-200 answer or the time running out.
  util::Status stream(const nlohmann::json& request, const std::function<bool(std::string_view)>& on_bytes,
                      std::chrono::steady_clock::time_point deadline) const;

 private:
  ServerAddress address_;
  std::optional<std::string> key_;
};

}  // namespace vexa::server::assistant::model
