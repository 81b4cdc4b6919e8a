/*
 * Keeps watchlists, their items and the folder tree in SQLite. Each public method takes its own
 * connection, and changes that read before they write run inside a storage::Transaction that is
 * committed only at the end; every refusal returns before any write. Queries filter by user id,
 * except those that go by list id after the list is already known to be the user's. Order is kept
 * in a position column: new lists and items take the current maximum plus one, and each replace
 * rewrites the folder tree's positions from 1. Reads of lists or folders use one query for the
 * parents and one for all their children, joined in memory by an id-to-index map.
 */
#include "watchlists/watchlist_store.hpp"

#include <map>
#include <unordered_set>

#include "watchlists/rules.hpp"

namespace vexa::server::watchlists {
namespace {

// The list's row when it is the user's.
std::optional<Watchlist> read_list(storage::Connection& c, const std::string& user_id,
                                   const std::string& id) {
  // Filtering by user as well as by id makes another user's list read as absent, which callers
  // report as not_found.
  auto s = c.prepare("SELECT id, name, created_at FROM watchlists WHERE user_id = ? AND id = ?");
  s.bind(1, user_id).bind(2, id);
  if (!s.step()) return std::nullopt;
  // Items are left empty; callers that answer with the list fill them from read_items.
  return Watchlist{s.text(0), s.text(1), s.int64(2), {}};
}

std::vector<Item> read_items(storage::Connection& c, const std::string& list_id) {
  std::vector<Item> items;
  auto s = c.prepare(
      "SELECT id, symbol, asset_type, added_at FROM watchlist_items WHERE watchlist_id = ? ORDER BY "
      "position");
  s.bind(1, list_id);
  while (s.step()) items.push_back({s.text(0), s.text(1), s.text(2), s.int64(3)});
  return items;
}

// except_id leaves one list out of the check, so renaming a list to its own name in another case
// does not clash with itself.
bool name_taken(storage::Connection& c, const std::string& user_id, const std::string& key,
                const std::string& except_id) {
  auto s = c.prepare("SELECT 1 FROM watchlists WHERE user_id = ? AND name_key = ? AND id <> ?");
  s.bind(1, user_id).bind(2, key).bind(3, except_id);
  return s.step();
}

// COUNT(*) always yields one row, so column 0 can be read without checking step's result.
std::int64_t count(storage::Connection& c, std::string_view sql, const std::string& key) {
  auto s = c.prepare(sql);
  s.bind(1, key);
  s.step();
  return s.int64(0);
}

void insert_list(storage::Connection& c, const std::string& user_id, const Watchlist& list) {
  // An aggregate with no GROUP BY yields one row even when the user has no lists, so the first
  // list gets position 1; with positions 1, 2 and 3 the next is 4, and gaps left by deletions are
  // not reused.
  c.prepare(
       "INSERT INTO watchlists (id, user_id, name, name_key, position, created_at) "
       "SELECT ?, ?, ?, ?, COALESCE(MAX(position), 0) + 1, ? FROM watchlists WHERE user_id = ?")
      .bind(1, list.id)
      .bind(2, user_id)
      .bind(3, list.name)
      .bind(4, fold_name(list.name))
      .bind(5, list.created_at)
      .bind(6, user_id)
      .run();
}

}  // namespace

std::vector<Watchlist> SqliteWatchlistStore::all(const std::string& user_id) {
  auto c = db_.acquire();
  std::vector<Watchlist> lists;
  // List id to index in `lists`, for attaching each item row to its list.
  std::map<std::string, std::size_t> at;
  {
    auto s = c->prepare("SELECT id, name, created_at FROM watchlists WHERE user_id = ? ORDER BY position");
    s.bind(1, user_id);
    while (s.step()) {
      at[s.text(0)] = lists.size();
      lists.push_back({s.text(0), s.text(1), s.int64(2), {}});
    }
  }
  if (lists.empty()) return lists;
  // One query for the items of every list rather than one per list.
  auto s = c->prepare(
      "SELECT watchlist_id, id, symbol, asset_type, added_at FROM watchlist_items WHERE user_id = ? "
      "ORDER BY watchlist_id, position");
  s.bind(1, user_id);
  while (s.step()) {
    auto it = at.find(s.text(0));
    // Skips an item row whose list was not in the first read.
    if (it == at.end()) continue;
    lists[it->second].items.push_back({s.text(1), s.text(2), s.text(3), s.int64(4)});
  }
  return lists;
}

std::optional<Watchlist> SqliteWatchlistStore::first(const std::string& user_id) {
  auto c = db_.acquire();
  auto s =
      c->prepare("SELECT id, name, created_at FROM watchlists WHERE user_id = ? ORDER BY position LIMIT 1");
  s.bind(1, user_id);
  if (!s.step()) return std::nullopt;
  Watchlist list{s.text(0), s.text(1), s.int64(2), {}};
  list.items = read_items(*c, list.id);
  return list;
}

bool SqliteWatchlistStore::create_if_none(const std::string& user_id, const Watchlist& list) {
  auto c = db_.acquire();
  // Immediate: two first reads at once see each other, so the user gets exactly one list.
  storage::Transaction tx(*c);
  // A user who already has a list is left alone with nothing written.
  if (count(*c, "SELECT COUNT(*) FROM watchlists WHERE user_id = ?", user_id) > 0) return false;
  insert_list(*c, user_id, list);
  tx.commit();
  return true;
}

std::variant<Watchlist, Refusal> SqliteWatchlistStore::create(const std::string& user_id,
                                                              const Watchlist& list, int limit) {
  auto c = db_.acquire();
  storage::Transaction tx(*c);
  // The name is checked before the count, so a duplicate name is reported even at the limit.
  if (name_taken(*c, user_id, fold_name(list.name), list.id)) return Refusal::duplicate_name;
  if (count(*c, "SELECT COUNT(*) FROM watchlists WHERE user_id = ?", user_id) >= limit)
    return Refusal::too_many_watchlists;
  insert_list(*c, user_id, list);
  tx.commit();
  return Watchlist{list.id, list.name, list.created_at, {}};
}

std::variant<Watchlist, Refusal> SqliteWatchlistStore::rename(const std::string& user_id,
                                                              const std::string& id,
                                                              const std::string& name) {
  auto c = db_.acquire();
  storage::Transaction tx(*c);
  // Reading the list first proves it is the user's and supplies created_at for the answer.
  auto list = read_list(*c, user_id, id);
  if (!list) return Refusal::not_found;
  std::string key = fold_name(name);
  if (name_taken(*c, user_id, key, id)) return Refusal::duplicate_name;
  c->prepare("UPDATE watchlists SET name = ?, name_key = ? WHERE user_id = ? AND id = ?")
      .bind(1, name)
      .bind(2, key)
      .bind(3, user_id)
      .bind(4, id)
      .run();
  list->name = name;
  // The answer carries the list's current items as well as its new name.
  list->items = read_items(*c, id);
  tx.commit();
  return *list;
}

std::optional<Refusal> SqliteWatchlistStore::remove(const std::string& user_id, const std::string& id) {
  auto c = db_.acquire();
  storage::Transaction tx(*c);
  if (!read_list(*c, user_id, id)) return Refusal::not_found;
  // Runs after the ownership check, so a missing list reports not_found even for a user with only
  // one list.
  if (count(*c, "SELECT COUNT(*) FROM watchlists WHERE user_id = ?", user_id) <= 1)
    return Refusal::last_watchlist;
  // The items go with the list (ON DELETE CASCADE).
  c->prepare("DELETE FROM watchlists WHERE user_id = ? AND id = ?").bind(1, user_id).bind(2, id).run();
  tx.commit();
  return std::nullopt;
}

std::variant<AddedItem, Refusal> SqliteWatchlistStore::add_item(const std::string& user_id,
                                                                const std::string& list_id, const Item& item,
                                                                int limit) {
  auto c = db_.acquire();
  storage::Transaction tx(*c);
  if (!read_list(*c, user_id, list_id)) return Refusal::not_found;
  {
    // A symbol already in the list answers with its existing entry, with created false, before the
    // limit is checked, so adding it again at the limit still succeeds. The symbol must match the
    // stored text exactly.
    auto s = c->prepare(
        "SELECT id, symbol, asset_type, added_at FROM watchlist_items WHERE watchlist_id = ? AND symbol = ?");
    s.bind(1, list_id).bind(2, item.symbol);
    if (s.step()) return AddedItem{{s.text(0), s.text(1), s.text(2), s.int64(3)}, false};
  }
  if (count(*c, "SELECT COUNT(*) FROM watchlist_items WHERE watchlist_id = ?", list_id) >= limit)
    return Refusal::too_many_items;
  // The position is the list's maximum plus one, computed in the same statement, so items keep the
  // order they were added in.
  c->prepare(
       "INSERT INTO watchlist_items (id, watchlist_id, user_id, symbol, asset_type, position, added_at) "
       "SELECT ?, ?, ?, ?, ?, COALESCE(MAX(position), 0) + 1, ? FROM watchlist_items WHERE watchlist_id = ?")
      .bind(1, item.id)
      .bind(2, list_id)
      .bind(3, user_id)
      .bind(4, item.symbol)
      .bind(5, item.asset_type)
      .bind(6, item.added_at)
      .bind(7, list_id)
      .run();
  tx.commit();
  return AddedItem{item, true};
}

bool SqliteWatchlistStore::remove_item(const std::string& user_id, const std::string& list_id,
                                       const std::string& item_id) {
  auto c = db_.acquire();
  // A single statement without a transaction; true only when a row matches user, list and item id
  // together, so an item of another list reports false.
  return c->prepare("DELETE FROM watchlist_items WHERE user_id = ? AND watchlist_id = ? AND id = ?")
             .bind(1, user_id)
             .bind(2, list_id)
             .bind(3, item_id)
             .run() > 0;
}

std::vector<std::string> SqliteWatchlistStore::symbols(const std::string& user_id) {
  auto c = db_.acquire();
  // The join supplies list order, and the loop keeps each symbol's first occurrence: lists [AAPL,
  // MSFT] and [MSFT, TSLA] give AAPL, MSFT, TSLA.
  auto s = c->prepare(
      "SELECT i.symbol FROM watchlist_items i JOIN watchlists w ON w.id = i.watchlist_id "
      "WHERE i.user_id = ? ORDER BY w.position, i.position");
  s.bind(1, user_id);
  std::vector<std::string> out;
  std::unordered_set<std::string> seen;
  while (s.step()) {
    std::string symbol = s.text(0);
    if (seen.insert(symbol).second) out.push_back(std::move(symbol));
  }
  return out;
}

std::vector<Folder> SqliteWatchlistStore::folders(const std::string& user_id) {
  auto c = db_.acquire();
  std::vector<Folder> folders;
  std::map<std::string, std::size_t> at;
  {
    auto s = c->prepare(
        "SELECT id, name, parent_id, expanded FROM watchlist_folders WHERE user_id = ? ORDER BY position");
    s.bind(1, user_id);
    while (s.step()) {
      at[s.text(0)] = folders.size();
      // A NULL parent_id reads as an empty optional, and any non-zero expanded value reads as
      // true.
      folders.push_back({s.text(0), s.text(1), s.optional_text(2), s.int64(3) != 0, {}});
    }
  }
  if (folders.empty()) return folders;
  auto s = c->prepare(
      "SELECT folder_id, symbol FROM watchlist_folder_symbols WHERE user_id = ? ORDER BY folder_id, "
      "position");
  s.bind(1, user_id);
  while (s.step()) {
    auto it = at.find(s.text(0));
    if (it != at.end()) folders[it->second].symbols.push_back(s.text(1));
  }
  return folders;
}

void SqliteWatchlistStore::replace_folders(const std::string& user_id, const std::vector<Folder>& folders) {
  auto c = db_.acquire();
  storage::Transaction tx(*c);
  // The symbols go with their folders (ON DELETE CASCADE).
  c->prepare("DELETE FROM watchlist_folders WHERE user_id = ?").bind(1, user_id).run();
  // Positions restart at 1 on each replace, so a later read returns folders in the vector's order.
  int position = 0;
  for (const auto& f : folders) {
    c->prepare(
         "INSERT INTO watchlist_folders (user_id, id, name, parent_id, expanded, position) "
         "VALUES (?, ?, ?, ?, ?, ?)")
        .bind(1, user_id)
        .bind(2, f.id)
        .bind(3, f.name)
        .bind(4, f.parent_id)
        .bind(5, f.expanded ? 1 : 0)
        .bind(6, ++position)
        .run();
    // Symbol positions restart at 1 within each folder.
    int symbol_position = 0;
    for (const auto& symbol : f.symbols) {
      c->prepare(
           "INSERT INTO watchlist_folder_symbols (user_id, folder_id, symbol, position) VALUES (?, ?, ?, ?)")
          .bind(1, user_id)
          .bind(2, f.id)
          .bind(3, symbol)
          .bind(4, ++symbol_position)
          .run();
    }
  }
  tx.commit();
}

}  // namespace vexa::server::watchlists
