#include "auth/sign_in_polls.hpp"

#include <algorithm>

#include "auth/texts.hpp"

namespace vexa::server::auth {

SignInPolls::SignInPolls(util::Clock clock, std::chrono::milliseconds lifetime, std::size_t capacity)
    : clock_(std::move(clock)), lifetime_ms_(lifetime.count()), capacity_(capacity) {}

bool SignInPolls::valid_id(std::string_view id) {
  return id.size() >= 8 && id.size() <= 128 && std::all_of(id.begin(), id.end(), [](char c) {
           return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                  c == '_';
         });
}

void SignInPolls::evict(std::int64_t now) {
  std::erase_if(entries_, [&](const auto& e) { return e.second.expires_at <= now; });
  if (entries_.size() < capacity_) return;
  // Still full of live ids: drop the ones closest to expiry (the oldest).
  auto oldest = std::min_element(entries_.begin(), entries_.end(), [](const auto& a, const auto& b) {
    return a.second.expires_at < b.second.expires_at;
  });
  entries_.erase(oldest);
}

SignInPolls::Entry& SignInPolls::entry(const std::string& id, std::int64_t now) {
  auto it = entries_.find(id);
  if (it != entries_.end()) return it->second;
  if (entries_.size() >= capacity_) evict(now);
  return entries_.emplace(id, Entry{Pending{}, now + lifetime_ms_}).first->second;
}

SignInPolls::State SignInPolls::poll(const std::string& id) {
  std::lock_guard lock(mutex_);
  std::int64_t now = clock_();
  auto it = entries_.find(id);
  if (it != entries_.end() && it->second.expires_at <= now) {
    // Kept as a spent id until the next clean-up, so the app hears why it ended.
    it->second.state = Gone{texts::sign_in_expired};
    it->second.expires_at = now + lifetime_ms_;
    State gone = it->second.state;
    return gone;
  }
  Entry& e = entry(id, now);
  State current = e.state;
  if (std::holds_alternative<Ready>(current) || std::holds_alternative<Failed>(current))
    e.state = Gone{texts::sign_in_used};
  return current;
}

void SignInPolls::complete(const std::string& id, std::string token_response) {
  std::lock_guard lock(mutex_);
  std::int64_t now = clock_();
  Entry& e = entry(id, now);
  if (!std::holds_alternative<Pending>(e.state)) return;  // a second callback for a spent id changes nothing
  e.state = Ready{std::move(token_response)};
  e.expires_at = now + lifetime_ms_;
}

void SignInPolls::fail(const std::string& id, text::Text message) {
  std::lock_guard lock(mutex_);
  Entry& e = entry(id, clock_());
  if (!std::holds_alternative<Pending>(e.state)) return;
  e.state = Failed{message};
}

}  // namespace vexa::server::auth
