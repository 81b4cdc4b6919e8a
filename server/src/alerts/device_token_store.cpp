/*
 * Keeps each user's device push tokens in SQLite. add moves a token to the user and trims their
 * list inside one transaction, remove deletes a token only under its own user, and tokens lists a
 * user's tokens oldest first.
 */
#include "alerts/device_token_store.hpp"

namespace vexa::server::alerts {

void SqliteDeviceTokenStore::add(const std::string& user_id, const std::string& token, const std::string& platform,
                                 std::int64_t now, int keep) {
  auto c = db_.acquire();
  storage::Transaction tx(*c);
  // Deleting the token under any user before inserting leaves it owned by this user only.
  c->prepare("DELETE FROM device_tokens WHERE token = ?").bind(1, token).run();
  c->prepare("INSERT INTO device_tokens (token, user_id, platform, registered_at) VALUES (?, ?, ?, ?)")
      .bind(1, token)
      .bind(2, user_id)
      .bind(3, platform)
      .bind(4, now)
      .run();
  // Keeps the newest `keep` rows by registered_at, with token breaking ties; with keep 3 and four
  // tokens the oldest is deleted.
  c->prepare(
       "DELETE FROM device_tokens WHERE user_id = ? AND token NOT IN (SELECT token FROM device_tokens "
       "WHERE user_id = ? ORDER BY registered_at DESC, token DESC LIMIT ?)")
      .bind(1, user_id)
      .bind(2, user_id)
      .bind(3, keep)
      .run();
  tx.commit();
}

bool SqliteDeviceTokenStore::remove(const std::string& user_id, const std::string& token) {
  auto c = db_.acquire();
  return c->prepare("DELETE FROM device_tokens WHERE user_id = ? AND token = ?")
             .bind(1, user_id)
             .bind(2, token)
             .run() > 0;
}

std::vector<std::string> SqliteDeviceTokenStore::tokens(const std::string& user_id) {
  auto c = db_.acquire();
  auto s = c->prepare("SELECT token FROM device_tokens WHERE user_id = ? ORDER BY registered_at, token");
  s.bind(1, user_id);
  std::vector<std::string> out;
  while (s.step()) out.push_back(s.text(0));
  return out;
}

}  // namespace vexa::server::alerts
