/*
 * Stores outgoing mail as one `.eml` file per message in a folder, with a few header lines above
 * the body. Each file name is the message's ISO 8601 timestamp with hyphens in place of colons,
 * followed by a random suffix.
 */
#include "auth/outbox.hpp"

#include <system_error>

#include "util/clock.hpp"
#include "util/crypto.hpp"
#include "util/files.hpp"

namespace vexa::server::auth {

Outbox::Outbox(std::filesystem::path folder) : folder_(std::move(folder)) {}

util::Status Outbox::deliver(const Mail& mail, std::int64_t now_ms) {
  std::error_code ec;
  // Errors from creating the folder or setting its permissions are swallowed, and the atomic write
  // reports any failure that follows.
  std::filesystem::create_directories(folder_, ec);
  std::filesystem::permissions(folder_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::replace, ec);
  std::string stamp = util::iso8601(now_ms);
  // Colons are replaced because some file systems forbid them in names.
  for (char& c : stamp) {
    if (c == ':') c = '-';
  }
  std::string content = "Date: " + util::iso8601(now_ms) + "\nTo: " + mail.to + "\nSubject: " + mail.subject +
                        "\nContent-Type: text/plain; charset=utf-8\n\n" + mail.body;
  // The random suffix keeps two messages from the same millisecond apart.
  return util::write_file_atomically(folder_ / (stamp + "-" + util::random_token(6) + ".eml"), content);
}

}  // namespace vexa::server::auth
