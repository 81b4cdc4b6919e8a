#include "auth/passwords.hpp"

#include <sodium.h>

#include <stdexcept>

namespace vexa::server::auth {

namespace {

// argon2id with 2 passes over 19 MiB: the widely recommended minimum for interactive logins, which keeps a
// sign-in near a tenth of a second on a small machine. The parameters travel inside each hash, so raising
// them later keeps old hashes verifiable.
constexpr unsigned long long passes = 2;
constexpr std::size_t memory_bytes = 19 * 1024 * 1024;

}  // namespace

std::string hash_password(std::string_view password) {
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str_alg(out, password.data(), password.size(), passes, memory_bytes,
                            crypto_pwhash_ALG_ARGON2ID13) != 0)
    throw std::runtime_error("password hashing ran out of memory");
  return out;
}

bool verify_password(std::string_view hash, std::string_view password) {
  std::string terminated(hash);
  return crypto_pwhash_str_verify(terminated.c_str(), password.data(), password.size()) == 0;
}

void spend_verification_time(std::string_view password) {
  static const std::string reference = hash_password("reference password for unknown accounts");
  verify_password(reference, password);
}

}  // namespace vexa::server::auth
