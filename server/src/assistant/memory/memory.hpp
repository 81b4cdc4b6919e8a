#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "assistant/context.hpp"
#include "assistant/memory/extractor.hpp"
#include "assistant/memory/fact_store.hpp"
#include "util/clock.hpp"

namespace vexa::server::assistant::memory {

inline constexpr int default_fact_limit = 1000;

bool known_type(std::string_view type);
// One fact of an import (`{type, content, symbols}`; an `id` is ignored, the server makes its own): nothing
// when it is not usable.
std::optional<NewFact> read_fact(const nlohmann::json& item);
nlohmann::json to_json(const MemoryFact& fact);

// The facts remembered about each user: what the chat learns from their messages and what they import.
class Memory final : public MemoryFacts {
 public:
  Memory(FactStore& store, SymbolCheck is_symbol, util::Clock clock, int limit = default_fact_limit)
      : store_(store), is_symbol_(std::move(is_symbol)), clock_(std::move(clock)), limit_(limit) {}

  FactStore& store() { return store_; }
  int limit() const { return limit_; }
  std::int64_t now() const { return clock_(); }

  std::vector<MemoryFact> facts_for(const std::string& user_id) override { return store_.list(user_id); }
  std::vector<MemoryFact> remember_from_message(const std::string& user_id,
                                                const std::string& message) override;

 private:
  FactStore& store_;
  SymbolCheck is_symbol_;
  util::Clock clock_;
  int limit_;
};

}  // namespace vexa::server::assistant::memory
