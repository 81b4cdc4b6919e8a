/*
 * Keeps provider sign-in results in an in-memory map guarded by one mutex, until the app collects
 * them by polling with the id and secret it registered. open stores only a SHA-256 of the secret,
 * with a Pending state that expires one lifetime from now. complete and fail turn Pending into
 * Ready or Failed. poll hands a Ready or Failed result out once and then turns it into Gone. Each
 * method reads the clock while holding the lock, so an expiry check and the state change it leads
 * to happen as one step.
 */
#include "auth/sign_in_polls.hpp"

#include <algorithm>

#include "auth/texts.hpp"
#include "util/crypto.hpp"

namespace vexa::server::auth {
namespace {

// Accepts only ASCII letters, digits, '-' and '_'. An empty view passes, so the length limits in
// valid_id and valid_secret are what reject it.
bool id_characters(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
  });
}

}  // namespace

SignInPolls::SignInPolls(util::Clock clock, std::chrono::milliseconds lifetime, std::size_t capacity)
    : clock_(std::move(clock)), lifetime_ms_(lifetime.count()), capacity_(capacity) {}

bool SignInPolls::valid_id(std::string_view id) { return id.size() >= 8 && id.size() <= 128 && id_characters(id); }

bool SignInPolls::valid_secret(std::string_view secret) {
  return secret.size() >= 32 && secret.size() <= 128 && id_characters(secret);
}

// Runs only from open when the table looks full. Until then, expired entries stay in the map until
// their id is opened again.
void SignInPolls::drop_expired(std::int64_t now) {
  std::erase_if(entries_, [&](const auto& e) { return e.second.expires_at <= now; });
}

SignInPolls::Entry* SignInPolls::find(const std::string& id, std::string_view provider) {
  auto it = entries_.find(id);
  if (it == entries_.end() || it->second.provider != provider) return nullptr;
  return &it->second;
}

SignInPolls::Registration SignInPolls::open(const std::string& id, std::string_view provider,
                                            std::string_view secret) {
  std::lock_guard lock(mutex_);
  std::int64_t now = clock_();
  // A live id is refused. An expired one is erased first, so a new registration never inherits the
  // old provider, secret or state.
  if (auto it = entries_.find(id); it != entries_.end()) {
    if (it->second.expires_at > now) return Registration::taken;
    entries_.erase(it);
  }
  // Sweeps expired entries only when the table is full. If it is still full after the sweep, the
  // new id is refused and no live entry is dropped.
  if (entries_.size() >= capacity_) drop_expired(now);
  if (entries_.size() >= capacity_) return Registration::full;
  entries_.emplace(id, Entry{std::string(provider), util::sha256(secret), Pending{}, now + lifetime_ms_});
  return Registration::registered;
}

bool SignInPolls::registered(const std::string& id, std::string_view provider) {
  std::lock_guard lock(mutex_);
  Entry* e = find(id, provider);
  return e && e->expires_at > clock_();
}

SignInPolls::State SignInPolls::poll(const std::string& id, std::string_view provider, std::string_view secret) {
  std::lock_guard lock(mutex_);
  std::int64_t now = clock_();
  Entry* e = find(id, provider);
  // Compares hashes in constant time. An unknown id, another provider or a wrong secret all give
  // the same Unknown.
  if (!e || !util::equal_in_constant_time(e->secret_hash, util::sha256(secret))) return Unknown{};
  if (e->expires_at <= now && !std::holds_alternative<Gone>(e->state)) {
    // Kept as a spent id a little longer, so the app hears why it ended.
    e->state = Gone{texts::sign_in_expired};
    e->expires_at = now + lifetime_ms_;
  }
  State current = e->state;
  // Copies the state before changing it, so this poll returns the Ready or Failed result and any
  // later poll gets Gone with sign_in_used.
  if (std::holds_alternative<Ready>(current) || std::holds_alternative<Failed>(current))
    e->state = Gone{texts::sign_in_used};
  return current;
}

bool SignInPolls::complete(const std::string& id, std::string_view provider, std::string token_response) {
  std::lock_guard lock(mutex_);
  std::int64_t now = clock_();
  Entry* e = find(id, provider);
  if (!e || e->expires_at <= now) return false;
  if (!std::holds_alternative<Pending>(e->state)) return true;  // a second callback changes nothing
  e->state = Ready{std::move(token_response)};
  // A result gives the entry a full lifetime from now, so the app has that long to collect it. For
  // example, with 10 minutes the app has 10 minutes after the callback, not after open.
  e->expires_at = now + lifetime_ms_;
  return true;
}

bool SignInPolls::fail(const std::string& id, std::string_view provider, text::Text message) {
  std::lock_guard lock(mutex_);
  Entry* e = find(id, provider);
  // Unlike complete, a failure keeps the entry's original expiry. A result that is not Pending is
  // left unchanged, but the call still reports true.
  if (!e || e->expires_at <= clock_()) return false;
  if (std::holds_alternative<Pending>(e->state)) e->state = Failed{message};
  return true;
}

}  // namespace vexa::server::auth
