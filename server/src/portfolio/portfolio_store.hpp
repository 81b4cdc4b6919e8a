#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "portfolio/decimal.hpp"
#include "storage/sqlite.hpp"

namespace vexa::server::portfolio {

struct Portfolio {
  std::string id;
  std::string name;
  std::int64_t created_at = 0;  // milliseconds since the epoch
};

// What the user holds of one asset now. Transactions never change it: they record how it came about.
struct Holding {
  std::string id;
  std::string symbol;      // the catalogue's spelling
  std::string asset_type;  // STOCK, CRYPTO, FOREX or COMMODITY
  Decimal quantity;
  Decimal avg_cost;  // per unit; 0 when the user gave none
  std::string notes;
  std::int64_t created_at = 0;
};

enum class Side { buy, sell };

struct Transaction {
  std::string id;
  std::string holding_id;
  Side side = Side::buy;
  Decimal quantity;
  Decimal price;
  Decimal fees;
  std::string date;  // YYYY-MM-DD
  std::string notes;
  std::int64_t created_at = 0;
};

// Why a change was not made; nothing was written.
enum class Refusal {
  not_found,        // no such portfolio or holding among the user's
  duplicate_symbol, // the portfolio already holds this asset
  too_many_holdings,
  too_many_transactions,
};

// A change to a holding; absent fields stay as they are.
struct HoldingChange {
  std::optional<Decimal> quantity;
  std::optional<Decimal> avg_cost;
  std::optional<std::string> notes;
};

// Where each user's portfolio, holdings and transactions live. Every change is one transaction; every read
// and write names the user, so another user's ids are simply not found.
class PortfolioStore {
 public:
  virtual ~PortfolioStore() = default;

  // The user's default portfolio, created from `fresh` on the first read (two first reads at once still
  // make one).
  virtual Portfolio default_portfolio(const std::string& user_id, const Portfolio& fresh) = 0;
  virtual std::optional<Portfolio> find(const std::string& user_id, const std::string& portfolio_id) = 0;
  // In the order they were added.
  virtual std::vector<Holding> holdings(const std::string& user_id, const std::string& portfolio_id) = 0;
  virtual std::variant<Holding, Refusal> add_holding(const std::string& user_id,
                                                     const std::string& portfolio_id, const Holding& holding,
                                                     int limit) = 0;
  virtual std::variant<Holding, Refusal> update_holding(const std::string& user_id,
                                                        const std::string& portfolio_id,
                                                        const std::string& holding_id,
                                                        const HoldingChange& change) = 0;
  // Deletes the holding with its transactions.
  virtual bool remove_holding(const std::string& user_id, const std::string& portfolio_id,
                              const std::string& holding_id) = 0;
  // The holding's transactions by date (then by when they were recorded); nothing for an unknown holding.
  virtual std::optional<std::vector<Transaction>> transactions(const std::string& user_id,
                                                               const std::string& portfolio_id,
                                                               const std::string& holding_id) = 0;
  // Every transaction of the portfolio, by date.
  virtual std::vector<Transaction> all_transactions(const std::string& user_id,
                                                    const std::string& portfolio_id) = 0;
  // Records `tx` for its holding unless the portfolio already holds `limit` transactions.
  virtual std::variant<Transaction, Refusal> add_transaction(const std::string& user_id,
                                                             const std::string& portfolio_id,
                                                             const Transaction& tx, int limit) = 0;
};

class SqlitePortfolioStore final : public PortfolioStore {
 public:
  explicit SqlitePortfolioStore(storage::Database& db) : db_(db) {}
  Portfolio default_portfolio(const std::string& user_id, const Portfolio& fresh) override;
  std::optional<Portfolio> find(const std::string& user_id, const std::string& portfolio_id) override;
  std::vector<Holding> holdings(const std::string& user_id, const std::string& portfolio_id) override;
  std::variant<Holding, Refusal> add_holding(const std::string& user_id, const std::string& portfolio_id,
                                             const Holding& holding, int limit) override;
  std::variant<Holding, Refusal> update_holding(const std::string& user_id, const std::string& portfolio_id,
                                                const std::string& holding_id,
                                                const HoldingChange& change) override;
  bool remove_holding(const std::string& user_id, const std::string& portfolio_id,
                      const std::string& holding_id) override;
  std::optional<std::vector<Transaction>> transactions(const std::string& user_id,
                                                       const std::string& portfolio_id,
                                                       const std::string& holding_id) override;
  std::vector<Transaction> all_transactions(const std::string& user_id,
                                            const std::string& portfolio_id) override;
  std::variant<Transaction, Refusal> add_transaction(const std::string& user_id,
                                                     const std::string& portfolio_id, const Transaction& tx,
                                                     int limit) override;

 private:
  storage::Database& db_;
};

}  // namespace vexa::server::portfolio
