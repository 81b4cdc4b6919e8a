#pragma once

#include <chrono>
#include <mutex>
#include <optional>
#include <string>

// Scripted failures of the chat streams for the chat client's browser tests; reachable only in development
// builds (`/dev/chat/faults`).
namespace vexa::server::assistant {

struct ChatFault {
  bool unavailable = false;                   // answer 503
  std::chrono::milliseconds stall{0};         // send nothing for this long first
  bool drop_after_text = false;               // end the body right after the first text
  std::optional<std::string> error;           // an error event in place of the answer
  std::chrono::milliseconds pace{0};          // a pause before each tool call: a slow answer
};

class ChatFaults {
 public:
  struct Plan {
    int unavailable = 0;  // the next n requests
    std::chrono::milliseconds stall{0};
    bool drop_after_text = false;
    std::optional<std::string> error;
    std::chrono::milliseconds pace{0};
  };
  // Replaces the plan. The stall, drop and error apply to the next request that is answered.
  void set(Plan plan);
  // The fault of one request, used up.
  ChatFault take();

 private:
  std::mutex mu_;
  Plan plan_;
};

}  // namespace vexa::server::assistant
