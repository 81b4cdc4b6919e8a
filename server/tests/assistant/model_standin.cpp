/*
 * Runs an HTTP server on a loopback port in a background thread, for tests that need a scripted
 * chat-completions endpoint. The constructor binds the socket and starts serve(). serve() takes
 * one connection at a time: it reads the request head and a body of Content-Length bytes, records
 * the Authorization value and the parsed JSON body under mu_, then writes a 200 event-stream head
 * and each piece the script returns for that body, and closes. requests() copies that record under
 * the same mutex, and the static chunk helpers build the pieces a script returns.
 */
#include "assistant/model_standin.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <stdexcept>

namespace vexa::server::testing {

using Json = nlohmann::json;

ModelStandIn::ModelStandIn(Script script) : script_(std::move(script)) {
  listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
  int yes = 1;
  ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port zero lets the kernel pick a free port, and getsockname below reads back which one it
  // chose.
  addr.sin_port = 0;
  if (::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listener_, 16) != 0)
    throw std::runtime_error("the stand-in cannot listen");
  socklen_t len = sizeof addr;
  ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  // The thread starts only after listener_ and port_ are set, because serve() polls listener_ at
  // once.
  thread_ = std::thread([this] { serve(); });
}

ModelStandIn::~ModelStandIn() {
  // serve() wakes from poll at least every 50 ms, so it sees this flag within about that long. The
  // listener is closed only after join, so the thread never polls a closed descriptor.
  stopping_ = true;
  thread_.join();
  ::close(listener_);
}

std::vector<SeenRequest> ModelStandIn::requests() const {
  // Returns a copy under the lock, because serve() may be appending on its own thread.
  std::lock_guard lock(mu_);
  return seen_;
}

std::string ModelStandIn::text_chunk(const std::string& text) {
  Json chunk = {{"id", "c1"}, {"object", "chat.completion.chunk"},
                {"choices", Json::array({{{"index", 0}, {"delta", {{"content", text}}}, {"finish_reason", nullptr}}})}};
  return "data: " + chunk.dump() + "\n\n";
}

std::string ModelStandIn::tool_call_chunk(int index, const std::string& id, const std::string& name,
                                          const std::string& arguments_part) {
  Json call = {{"index", index}, {"function", {{"arguments", arguments_part}}}};
  // An empty id or name is left out. This lets the first fragment of a call carry its id and name
  // while later fragments carry only more of the arguments string.
  if (!id.empty()) call["id"] = id;
  if (!name.empty()) {
    call["type"] = "function";
    call["function"]["name"] = name;
  }
  Json chunk = {{"choices", Json::array({{{"index", 0}, {"delta", {{"tool_calls", Json::array({call})}}}}})}};
  return "data: " + chunk.dump() + "\n\n";
}

std::string ModelStandIn::finish_chunk(const std::string& reason) {
  Json chunk = {{"choices", Json::array({{{"index", 0}, {"delta", Json::object()}, {"finish_reason", reason}}})}};
  // The [DONE] sentinel follows the finish reason, so this piece must be the script's last.
  return "data: " + chunk.dump() + "\n\ndata: [DONE]\n\n";
}

void ModelStandIn::serve() {
  while (!stopping_) {
    pollfd p{listener_, POLLIN, 0};
    // The 50 ms timeout keeps the loop checking stopping_ while no client connects.
    if (::poll(&p, 1, 50) <= 0) continue;
    int fd = ::accept(listener_, nullptr, nullptr);
    if (fd < 0) continue;
    // Read the head, then the body by its length.
    std::string data;
    char buffer[65536];
    std::size_t head_end = std::string::npos;
    std::size_t length = 0;
    while (true) {
      ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      data.append(buffer, static_cast<std::size_t>(n));
      if (head_end == std::string::npos) {
        head_end = data.find("\r\n\r\n");
        if (head_end != std::string::npos) {
          std::string head = data.substr(0, head_end);
          for (auto& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
          auto at = head.find("content-length:");
          // The 15 skips the text content-length:, and stoul passes over the space and stops at
          // the carriage return.
          if (at != std::string::npos) length = std::stoul(head.substr(at + 15));
        }
      }
      // Stops once the whole body is in. With the head ending at offset 100 and a length of 20,
      // that is 124 bytes, counting the four terminator bytes. Without a Content-Length header
      // only the head is awaited, and a closed or failed recv also ends the loop.
      if (head_end != std::string::npos && data.size() >= head_end + 4 + length) break;
    }
    SeenRequest seen;
    std::string lower_head = data.substr(0, head_end == std::string::npos ? 0 : head_end);
    std::string lowered = lower_head;
    for (auto& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (auto at = lowered.find("authorization: "); at != std::string::npos)
      seen.authorization = lower_head.substr(at + 15, lower_head.find("\r\n", at) - at - 15);
    // Parsing without exceptions gives a discarded value for a body that is not JSON. A head that
    // never completed gives null.
    seen.body = head_end == std::string::npos ? Json() : Json::parse(data.substr(head_end + 4), nullptr, false);
    {
      std::lock_guard lock(mu_);
      seen_.push_back(seen);
    }
    auto pieces = script_(seen.body);
    std::string head = "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nConnection: close\r\n\r\n";
    ::send(fd, head.data(), head.size(), MSG_NOSIGNAL);
    for (const auto& piece : pieces) {
      ::send(fd, piece.data(), piece.size(), MSG_NOSIGNAL);
      // The pause sends each piece as a separate write, so the client sees the stream arrive in
      // parts.
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::close(fd);
  }
}

}  // namespace vexa::server::testing
