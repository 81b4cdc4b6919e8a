#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "assistant/context.hpp"
#include "storage/sqlite.hpp"

namespace vexa::server::assistant::memory {

struct NewFact {
  std::string type;
  std::string content;
  std::vector<std::string> symbols;
};

struct AddOutcome {
  int injected = 0;
  int duplicate = 0;
  int over_limit = 0;
  std::vector<MemoryFact> stored;
};

struct BulkOutcome {
  int deleted = 0;
  int attempted = 0;
};

// Where remembered facts live, one set per user. A fact whose type and folded content the user already has
// is a duplicate and is not stored twice.
class FactStore {
 public:
  virtual ~FactStore() = default;
  // Newest first.
  virtual std::vector<MemoryFact> list(const std::string& user_id) = 0;
  virtual bool remove(const std::string& user_id, const std::string& id) = 0;
  virtual int remove_all(const std::string& user_id) = 0;
  // Facts of `type` (any when empty) naming `symbol` (any when empty).
  virtual BulkOutcome remove_matching(const std::string& user_id, const std::optional<std::string>& type,
                                      const std::optional<std::string>& symbol) = 0;
  // Stores the facts in one transaction, up to `limit` facts per user; with `replace` the user's facts are
  // first removed in the same transaction, so the set is either wholly the new one or unchanged.
  virtual AddOutcome add(const std::string& user_id, const std::vector<NewFact>& facts, std::int64_t now,
                         int limit, bool replace) = 0;
};

class SqliteFactStore final : public FactStore {
 public:
  explicit SqliteFactStore(storage::Database& db) : db_(db) {}
  std::vector<MemoryFact> list(const std::string& user_id) override;
  bool remove(const std::string& user_id, const std::string& id) override;
  int remove_all(const std::string& user_id) override;
  BulkOutcome remove_matching(const std::string& user_id, const std::optional<std::string>& type,
                              const std::optional<std::string>& symbol) override;
  AddOutcome add(const std::string& user_id, const std::vector<NewFact>& facts, std::int64_t now, int limit,
                 bool replace) override;

 private:
  storage::Database& db_;
};

}  // namespace vexa::server::assistant::memory
