/*
 * Keeps announcement dismissals in SQLite. record writes one row per asker key inside a single
 * transaction, and dismissed checks the keys one at a time until any of them matches.
 */
#include "appconfig/dismissal_store.hpp"

namespace vexa::server::appconfig {

void SqliteDismissalStore::record(std::string_view announcement_id,
                                  const std::vector<std::string>& dismissed_by,
                                  const std::optional<std::string>& user_id, std::int64_t now) {
  auto c = db_.acquire();
  storage::Transaction tx(*c);
  // Every key is written in one transaction, so a device key and a user key are stored together or
  // not at all. ON CONFLICT DO NOTHING keeps the first dismissed_at on a repeat.
  for (const auto& who : dismissed_by) {
    c->prepare(
         "INSERT INTO announcement_dismissals (announcement_id, dismissed_by, user_id, dismissed_at) "
         "VALUES (?, ?, ?, ?) ON CONFLICT DO NOTHING")
        .bind(1, announcement_id)
        .bind(2, who)
        .bind(3, user_id)
        .bind(4, now)
        .run();
  }
  tx.commit();
}

bool SqliteDismissalStore::dismissed(std::string_view announcement_id,
                                     const std::vector<std::string>& by_any_of) {
  auto c = db_.acquire();
  for (const auto& who : by_any_of) {
    auto s =
        c->prepare("SELECT 1 FROM announcement_dismissals WHERE announcement_id = ? AND dismissed_by = ?");
    s.bind(1, announcement_id).bind(2, who);
    // The first match returns at once; an empty by_any_of gives false.
    if (s.step()) return true;
  }
  return false;
}

}  // namespace vexa::server::appconfig
