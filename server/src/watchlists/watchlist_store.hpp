#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "storage/sqlite.hpp"

namespace vexa::server::watchlists {

struct Item {
  std::string id;
  std::string symbol;      // the catalogue's spelling
  std::string asset_type;  // STOCK, CRYPTO, FOREX or COMMODITY
  std::int64_t added_at = 0;
};

struct Watchlist {
  std::string id;
  std::string name;
  std::int64_t created_at = 0;
  std::vector<Item> items;  // in the order they were added
};

struct Folder {
  std::string id;
  std::string name;
  std::optional<std::string> parent_id;
  bool expanded = true;
  std::vector<std::string> symbols;
};

// Why a change was not made; nothing was written.
enum class Refusal {
  not_found,       // no such list (or item) among the user's
  duplicate_name,  // another of the user's lists has this name, ignoring case
  last_watchlist,  // the user's only list cannot be deleted
  too_many_watchlists,
  too_many_items,
};

struct AddedItem {
  Item item;
  bool created = false;  // false: the list already held the symbol, and `item` is that entry
};

// Where each user's watchlists and folder tree live. Lists keep the order they were created in (the first
// is the user's default list), items the order they were added in; every change is one transaction.
class WatchlistStore {
 public:
  virtual ~WatchlistStore() = default;

  // The user's lists with their items.
  virtual std::vector<Watchlist> all(const std::string& user_id) = 0;
  // The user's first list with its items.
  virtual std::optional<Watchlist> first(const std::string& user_id) = 0;
  // Creates `list` (its id, name and time; no items) when the user has no list at all; a user who has one
  // is left as they are. True when it was created.
  virtual bool create_if_none(const std::string& user_id, const Watchlist& list) = 0;
  // Adds `list` after the user's others, unless its name is taken or the user has `limit` lists already.
  virtual std::variant<Watchlist, Refusal> create(const std::string& user_id, const Watchlist& list,
                                                  int limit) = 0;
  virtual std::variant<Watchlist, Refusal> rename(const std::string& user_id, const std::string& id,
                                                  const std::string& name) = 0;
  // Deletes the list with its items; refused for the user's last one.
  virtual std::optional<Refusal> remove(const std::string& user_id, const std::string& id) = 0;
  // Adds the item (its id, symbol, class and time) at the end of the list; a symbol already there answers
  // the entry it has.
  virtual std::variant<AddedItem, Refusal> add_item(const std::string& user_id, const std::string& list_id,
                                                    const Item& item, int limit) = 0;
  virtual bool remove_item(const std::string& user_id, const std::string& list_id,
                           const std::string& item_id) = 0;
  // Every symbol of the user's lists once, in list order and then item order.
  virtual std::vector<std::string> symbols(const std::string& user_id) = 0;

  // The folder tree in the order it was stored.
  virtual std::vector<Folder> folders(const std::string& user_id) = 0;
  // Replaces the whole tree (already checked) in one transaction.
  virtual void replace_folders(const std::string& user_id, const std::vector<Folder>& folders) = 0;
};

class SqliteWatchlistStore final : public WatchlistStore {
 public:
  explicit SqliteWatchlistStore(storage::Database& db) : db_(db) {}
  std::vector<Watchlist> all(const std::string& user_id) override;
  std::optional<Watchlist> first(const std::string& user_id) override;
  bool create_if_none(const std::string& user_id, const Watchlist& list) override;
  std::variant<Watchlist, Refusal> create(const std::string& user_id, const Watchlist& list,
                                          int limit) override;
  std::variant<Watchlist, Refusal> rename(const std::string& user_id, const std::string& id,
                                          const std::string& name) override;
  std::optional<Refusal> remove(const std::string& user_id, const std::string& id) override;
  std::variant<AddedItem, Refusal> add_item(const std::string& user_id, const std::string& list_id,
                                            const Item& item, int limit) override;
  bool remove_item(const std::string& user_id, const std::string& list_id,
                   const std::string& item_id) override;
  std::vector<std::string> symbols(const std::string& user_id) override;
  std::vector<Folder> folders(const std::string& user_id) override;
  void replace_folders(const std::string& user_id, const std::vector<Folder>& folders) override;

 private:
  storage::Database& db_;
};

}  // namespace vexa::server::watchlists
