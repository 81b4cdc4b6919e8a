#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vexa::server::auth {

// Password hashing runs on a small pool of its own: each hash takes about a tenth of a second and 19 MiB,
// so a flood of sign-ups or logins must not occupy the threads that answer everything else. When more
// callers wait than the pool takes, the extra ones hear "busy" at once instead of queueing without end.
struct HashingLimits {
  std::size_t threads = 2;
  // Callers that may wait for a free hashing thread, on top of those being served.
  std::size_t waiting = 2;
};

// Sets the pool's size; takes effect for the pool's first use (call it at start, before any hashing).
void configure_hashing(HashingLimits limits);

// Called when the server begins to stop: hashes that have not started are dropped and later ones refused
// (their callers hear nothing, as when the pool is full), so a flood's backlog does not hold up the exit;
// hashes already running finish.
void stop_hashing();
// Whether stop_hashing was called: a refusal then means "stopping", not "busy".
bool hashing_stopped();
// Callers waiting for a hashing thread.
std::size_t hashing_waiting();
// For development and tests: occupies every hashing thread for up to `duration` (less when hashing stops),
// so that callers queue as in a flood. Returns once all of them are held.
void hold_hashing(std::chrono::milliseconds duration);

// argon2id hash in the self-describing string form (salt and cost parameters inside).
// Nothing when the hashing pool is full.
std::optional<std::string> hash_password(std::string_view password);
// Nothing when the hashing pool is full.
std::optional<bool> verify_password(std::string_view hash, std::string_view password);
// Spends about as long as a verification, so that a login for an unknown address takes as long as one
// with a wrong password (the timing tells nothing about which addresses have accounts).
// False when the hashing pool is full.
bool spend_verification_time(std::string_view password);

}  // namespace vexa::server::auth
