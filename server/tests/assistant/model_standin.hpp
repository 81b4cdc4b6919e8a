#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

// A scripted stand-in for an OpenAI-compatible model server: it answers each POST to /v1/chat/completions
// with the event stream its script returns for that request (the stand-in for what cannot run here).
namespace vexa::server::testing {

struct SeenRequest {
  std::string authorization;
  nlohmann::json body;
};

class ModelStandIn {
 public:
  // The script: the SSE body for a request (its JSON body), sent in several writes.
  using Script = std::function<std::vector<std::string>(const nlohmann::json& request)>;

  explicit ModelStandIn(Script script);
  ~ModelStandIn();

  unsigned short port() const { return port_; }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/v1"; }
  std::vector<SeenRequest> requests() const;

  // The stream pieces of a chunk carrying text, or a tool call's name and arguments, as such servers send.
  static std::string text_chunk(const std::string& text);
  static std::string tool_call_chunk(int index, const std::string& id, const std::string& name,
                                     const std::string& arguments_part);
  static std::string finish_chunk(const std::string& reason);

 private:
  void serve();

  Script script_;
  int listener_ = -1;
  unsigned short port_ = 0;
  std::atomic<bool> stopping_{false};
  mutable std::mutex mu_;
  std::vector<SeenRequest> seen_;
  std::thread thread_;
};

}  // namespace vexa::server::testing
