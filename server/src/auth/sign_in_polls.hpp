#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

#include "text/text.hpp"
#include "util/clock.hpp"

namespace vexa::server::auth {

// Results of provider sign-ins waiting for the app that started them.
// The app first registers the id it puts into the provider's `state`, together with a secret that never
// leaves the app except on its own polls. Only a registered id can receive a result, and only a poll with
// the same secret can collect it: whoever sees the `state` in an address cannot. The result is handed out
// once, then the id is spent. Ids live a short time; a full table refuses new ids rather than dropping
// live ones.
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
  // Never registered, registered for another provider, or the secret does not match.
  struct Unknown {};
  using State = std::variant<Pending, Ready, Failed, Gone, Unknown>;

  enum class Registration { registered, taken, full };

  explicit SignInPolls(util::Clock clock, std::chrono::milliseconds lifetime = std::chrono::minutes(10),
                       std::size_t capacity = 10'000);

  // Ids are what a browser's random UUID looks like, or any other 8 to 128 letters, digits, '-' and '_'.
  static bool valid_id(std::string_view id);
  // Secrets: 32 to 128 of the same characters (two random UUIDs without dashes, or longer).
  static bool valid_secret(std::string_view secret);

  Registration open(const std::string& id, std::string_view provider, std::string_view secret);
  // The id was registered for that provider and has not expired.
  bool registered(const std::string& id, std::string_view provider);
  State poll(const std::string& id, std::string_view provider, std::string_view secret);
  // False when the id was never registered for that provider (or has expired and been cleared).
  bool complete(const std::string& id, std::string_view provider, std::string token_response);
  bool fail(const std::string& id, std::string_view provider, text::Text message);

 private:
  struct Entry {
    std::string provider;
    std::string secret_hash;
    State state;
    std::int64_t expires_at;
  };
  Entry* find(const std::string& id, std::string_view provider);
  void drop_expired(std::int64_t now);

  util::Clock clock_;
  std::int64_t lifetime_ms_;
  std::size_t capacity_;
  std::mutex mutex_;
  std::unordered_map<std::string, Entry> entries_;
};

}  // namespace vexa::server::auth
