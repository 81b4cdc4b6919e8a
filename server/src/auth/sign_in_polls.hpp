#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

#include "text/text.hpp"
#include "util/clock.hpp"

namespace vexa::server::auth {

// Results of provider sign-ins waiting for the app that started them. The app polls with the id it put into
// the provider's `state`; the result is handed out once and then the id is spent. Ids live a short time,
// whether or not anyone completes them, and there is room for a bounded number at once.
class SignInPolls {
 public:
  struct Pending {};
  struct Ready {
    std::string body;  // the token response
  };
  struct Failed {
    text::Text message;
  };
  struct Gone {
    text::Text message;  // spent or expired
  };
  using State = std::variant<Pending, Ready, Failed, Gone>;

  explicit SignInPolls(util::Clock clock, std::chrono::milliseconds lifetime = std::chrono::minutes(10),
                       std::size_t capacity = 10'000);

  // Ids are what a browser's random UUID looks like, or any other 8 to 128 letters, digits, '-' and '_'.
  static bool valid_id(std::string_view id);

  State poll(const std::string& id);
  void complete(const std::string& id, std::string token_response);
  void fail(const std::string& id, text::Text message);

 private:
  struct Entry {
    State state;
    std::int64_t expires_at;
  };
  Entry& entry(const std::string& id, std::int64_t now);
  void evict(std::int64_t now);

  util::Clock clock_;
  std::int64_t lifetime_ms_;
  std::size_t capacity_;
  std::mutex mutex_;
  std::unordered_map<std::string, Entry> entries_;
};

}  // namespace vexa::server::auth
