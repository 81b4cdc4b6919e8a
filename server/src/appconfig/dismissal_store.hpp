#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "storage/sqlite.hpp"

namespace vexa::server::appconfig {

// Who dismissed which announcement: by device ("device:<id>") and, when signed in, by user ("user:<id>").
class DismissalStore {
 public:
  virtual ~DismissalStore() = default;
  // Records once; a repeat changes nothing.
  virtual void record(std::string_view announcement_id, const std::vector<std::string>& dismissed_by,
                      const std::optional<std::string>& user_id, std::int64_t now) = 0;
  virtual bool dismissed(std::string_view announcement_id, const std::vector<std::string>& by_any_of) = 0;
};

class SqliteDismissalStore final : public DismissalStore {
 public:
  explicit SqliteDismissalStore(storage::Database& db) : db_(db) {}
  void record(std::string_view announcement_id, const std::vector<std::string>& dismissed_by,
              const std::optional<std::string>& user_id, std::int64_t now) override;
  bool dismissed(std::string_view announcement_id, const std::vector<std::string>& by_any_of) override;

 private:
  storage::Database& db_;
};

}  // namespace vexa::server::appconfig
