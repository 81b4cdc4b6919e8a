/*
 * Stores each user's facts in SQLite. The facts live in `memory_facts`, and their symbols live in
 * `memory_fact_symbols` with a position that keeps their order. Every statement filters by
 * `user_id`, so one user's call never reads or changes another user's facts. Writes run inside a
 * transaction that commits only at the end. `add` depends on a uniqueness conflict on (`user_id`,
 * `content_key`), where the key is `fact_key`, to detect duplicates.
 */
#include "assistant/memory/fact_store.hpp"

#include <map>

#include "assistant/memory/extractor.hpp"
#include "util/crypto.hpp"

namespace vexa::server::assistant::memory {

// Runs two queries: the facts newest first, with id as the tie-breaker, then all of the user's
// symbols ordered by fact and position. The symbols are attached through an id-to-index map, so
// each fact's symbols keep the order in which they were mentioned.
std::vector<MemoryFact> SqliteFactStore::list(const std::string& user_id) {
  auto c = db_.acquire();
  std::vector<MemoryFact> facts;
  std::map<std::string, std::size_t> index;
  {
    auto s = c->prepare(
        "SELECT id, type, content, recorded_at FROM memory_facts WHERE user_id = ? ORDER BY recorded_at "
        "DESC, id DESC");
    s.bind(1, user_id);
    while (s.step()) {
      index[s.text(0)] = facts.size();
      facts.push_back({s.text(0), s.text(1), s.text(2), {}, s.int64(3)});
    }
  }
  auto s = c->prepare(
      "SELECT s.fact_id, s.symbol FROM memory_fact_symbols s JOIN memory_facts f ON f.id = s.fact_id "
      "WHERE f.user_id = ? ORDER BY s.fact_id, s.position");
  s.bind(1, user_id);
  while (s.step()) {
    // A symbol row whose fact was not listed is ignored.
    auto it = index.find(s.text(0));
    if (it != index.end()) facts[it->second].symbols.push_back(s.text(1));
  }
  return facts;
}

// Because `user_id` is in the WHERE clause, another user's fact id deletes nothing and returns
// false.
bool SqliteFactStore::remove(const std::string& user_id, const std::string& id) {
  auto c = db_.acquire();
  storage::Transaction tx(*c);
  int n =
      c->prepare("DELETE FROM memory_facts WHERE id = ? AND user_id = ?").bind(1, id).bind(2, user_id).run();
  tx.commit();
  return n > 0;
}

int SqliteFactStore::remove_all(const std::string& user_id) {
  auto c = db_.acquire();
  storage::Transaction tx(*c);
  int n = c->prepare("DELETE FROM memory_facts WHERE user_id = ?").bind(1, user_id).run();
  tx.commit();
  return n;
}

// Expects a type, a symbol or both; the bulk-delete route refuses a request with neither. It
// collects the matching ids first and then deletes each one, so `attempted` is the number matched
// and `deleted` is the number of rows actually removed.
BulkOutcome SqliteFactStore::remove_matching(const std::string& user_id,
                                             const std::optional<std::string>& type,
                                             const std::optional<std::string>& symbol) {
  auto c = db_.acquire();
  storage::Transaction tx(*c);
  std::vector<std::string> ids;
  {
    // Three fixed statements rather than one with optional parameters: typed, and the same in PostgreSQL.
    const char* sql =
        type && symbol ? "SELECT f.id FROM memory_facts f WHERE f.user_id = ? AND f.type = ? AND EXISTS "
                         "(SELECT 1 FROM memory_fact_symbols s WHERE s.fact_id = f.id AND s.symbol = ?)"
        : type         ? "SELECT f.id FROM memory_facts f WHERE f.user_id = ? AND f.type = ?"
                       : "SELECT f.id FROM memory_facts f WHERE f.user_id = ? AND EXISTS "
                         "(SELECT 1 FROM memory_fact_symbols s WHERE s.fact_id = f.id AND s.symbol = ?)";
    auto s = c->prepare(sql);
    // Values are bound in placeholder order: the user, then the type, then the symbol, skipping
    // whichever is absent.
    int i = 1;
    s.bind(i++, user_id);
    if (type) s.bind(i++, *type);
    if (symbol) s.bind(i++, *symbol);
    while (s.step()) ids.push_back(s.text(0));
  }
  BulkOutcome outcome;
  outcome.attempted = static_cast<int>(ids.size());
  for (const auto& id : ids)
    outcome.deleted += c->prepare("DELETE FROM memory_facts WHERE id = ? AND user_id = ?")
                           .bind(1, id)
                           .bind(2, user_id)
                           .run();
  tx.commit();
  return outcome;
}

// With `replace`, the user's facts are deleted first, and the count taken afterwards starts from
// zero. Only successful inserts increase `held`, so duplicates do not use up the limit. For
// example, with limit 1000, 998 facts held and 5 new facts that are not duplicates, 2 are injected
// and 3 are over the limit.
AddOutcome SqliteFactStore::add(const std::string& user_id, const std::vector<NewFact>& facts,
                                std::int64_t now, int limit, bool replace) {
  auto c = db_.acquire();
  storage::Transaction tx(*c);
  if (replace) c->prepare("DELETE FROM memory_facts WHERE user_id = ?").bind(1, user_id).run();
  std::int64_t held = 0;
  {
    auto s = c->prepare("SELECT COUNT(*) FROM memory_facts WHERE user_id = ?");
    s.bind(1, user_id);
    s.step();
    held = s.int64(0);
  }
  AddOutcome outcome;
  for (const auto& f : facts) {
    if (held >= limit) {
      ++outcome.over_limit;
      continue;
    }
    // The id is a fresh random token, and every fact in one call shares the same `now`.
    MemoryFact stored{util::random_token(12), f.type, f.content, f.symbols, now};
    int inserted = c->prepare(
                        "INSERT INTO memory_facts (id, user_id, type, content, content_key, recorded_at) "
                        "VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (user_id, content_key) DO NOTHING")
                       .bind(1, stored.id)
                       .bind(2, user_id)
                       .bind(3, f.type)
                       .bind(4, f.content)
                       .bind(5, fact_key(f.type, f.content))
                       .bind(6, now)
                       .run();
    // The insert affected no rows, so this (type, folded content) pair already exists for the
    // user. That includes a pair inserted earlier in this same batch.
    if (inserted == 0) {
      ++outcome.duplicate;
      continue;
    }
    // Positions count up in the order given. A repeated symbol is skipped by the conflict clause
    // but still uses a position, which leaves a gap without changing the order.
    int position = 0;
    for (const auto& symbol : f.symbols)
      c->prepare(
           "INSERT INTO memory_fact_symbols (fact_id, symbol, position) VALUES (?, ?, ?) "
           "ON CONFLICT (fact_id, symbol) DO NOTHING")
          .bind(1, stored.id)
          .bind(2, symbol)
          .bind(3, position++)
          .run();
    ++held;
    ++outcome.injected;
    outcome.stored.push_back(std::move(stored));
  }
  // `stored` holds only the facts inserted by this call.
  tx.commit();
  return outcome;
}

}  // namespace vexa::server::assistant::memory
