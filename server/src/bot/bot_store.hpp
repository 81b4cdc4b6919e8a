#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "storage/sqlite.hpp"

// Money, prices and quantities are stored as whole hundred-millionths (the portfolio's decimal units), so
// no column holds a binary fraction.
namespace vexa::server::bot {

struct BotPortfolio {
  std::string id;
  std::string kind;    // STOCKS, CRYPTO
  std::string name;
  std::string status;  // ACTIVE, PAUSED, HALTED, LIQUIDATING, ARCHIVED
  double cash = 0;
  double initial_nav = 0;
  double peak_nav = 0;
  bool kill_switch = false;
  std::optional<std::int64_t> killed_at;
  std::int64_t inception_at = 0;     // milliseconds, market clock
  std::int64_t processed_until = 0;  // every job due up to here has run
  std::optional<std::int64_t> last_decision_at;
  std::int64_t next_trade = 1;       // sequence of the next trade id
};

struct BotTrade {
  std::string id;
  std::string portfolio_id;
  std::string ticker;
  std::string side;    // BUY opens a long position, SELL a short one
  double qty = 0;
  std::string status;  // OPEN, CLOSED
  std::int64_t opened_at = 0;
  std::optional<std::int64_t> closed_at;
  double entry_price = 0;
  std::optional<double> exit_price;
  std::optional<double> realized_pnl;
  int conviction = 0;  // 0-10
  std::string thesis;   // JSON text
  std::string signals;  // JSON text
};

struct BotDecision {
  std::int64_t at = 0;
  std::string job;  // the schedule's job id
  std::string summary;
};

struct NavPoint {
  std::int64_t at = 0;  // the snapshot's instant
  double nav = 0;
  double benchmark = 0;  // the benchmark's price at that instant
};

// A place in the trade order (newest opening first, ties by id): the trades after it.
struct TradePosition {
  std::int64_t opened_at = 0;
  std::string id;
};

struct TradeFilter {
  std::optional<std::string> status;
  std::optional<std::string> side;
};

// What one run of the bot changed, written at once.
struct BotChanges {
  BotPortfolio portfolio;  // its new state
  std::vector<BotTrade> opened;
  std::vector<BotTrade> closed;  // trades now CLOSED, with exit, P&L and the thesis's post-mortem
  std::vector<BotDecision> decisions;
  std::vector<NavPoint> snapshots;
};

// Where the bot portfolios, their trades, decisions and NAV history live.
class BotStore {
 public:
  virtual ~BotStore() = default;

  virtual std::vector<BotPortfolio> portfolios() = 0;
  virtual std::optional<BotPortfolio> portfolio(const std::string& id) = 0;
  // Adds the portfolio unless one with its id exists.
  virtual void create(const BotPortfolio& portfolio) = 0;
  virtual std::vector<BotTrade> open_trades(const std::string& portfolio_id) = 0;
  virtual std::vector<BotTrade> all_trades(const std::string& portfolio_id) = 0;
  // Up to `limit` trades after `after` in the order newest opening first.
  virtual std::vector<BotTrade> trades_page(const std::string& portfolio_id, const TradeFilter& filter,
                                            const std::optional<TradePosition>& after, int limit) = 0;
  virtual std::optional<BotTrade> trade(const std::string& portfolio_id, const std::string& trade_id) = 0;
  virtual std::vector<NavPoint> nav_history(const std::string& portfolio_id) = 0;
  // In one transaction.
  virtual void apply(const BotChanges& changes) = 0;
};

class SqliteBotStore final : public BotStore {
 public:
  explicit SqliteBotStore(storage::Database& db) : db_(db) {}
  std::vector<BotPortfolio> portfolios() override;
  std::optional<BotPortfolio> portfolio(const std::string& id) override;
  void create(const BotPortfolio& portfolio) override;
  std::vector<BotTrade> open_trades(const std::string& portfolio_id) override;
  std::vector<BotTrade> all_trades(const std::string& portfolio_id) override;
  std::vector<BotTrade> trades_page(const std::string& portfolio_id, const TradeFilter& filter,
                                    const std::optional<TradePosition>& after, int limit) override;
  std::optional<BotTrade> trade(const std::string& portfolio_id, const std::string& trade_id) override;
  std::vector<NavPoint> nav_history(const std::string& portfolio_id) override;
  void apply(const BotChanges& changes) override;

 private:
  storage::Database& db_;
};

}  // namespace vexa::server::bot
