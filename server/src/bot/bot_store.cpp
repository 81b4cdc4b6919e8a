/*
 * Stores bot portfolios, trades, decisions and NAV snapshots in SQLite, turning every money, price
 * and quantity double into the integer units of portfolio::Decimal on the way in and back on the
 * way out. Each method takes its own connection from the pool and prepares its statements there.
 * Reads map rows through read_portfolio or read_trade, whose column indices depend on the SELECT
 * column order. apply writes one bot run's portfolio state, new and closed trades, decisions and
 * snapshots inside a single transaction.
 */
#include "bot/bot_store.hpp"

#include "portfolio/decimal.hpp"

namespace vexa::server::bot {
namespace {

// Every amount column in this file is written through units and read through amount, so both
// directions use Decimal's scale.
std::int64_t units(double value) { return portfolio::Decimal::from_double(value).units(); }
double amount(std::int64_t units) { return portfolio::Decimal::from_units(units).to_double(); }
// The optional overloads keep an absent value absent, so a nullable column is bound without a
// value instead of zero.
std::optional<std::int64_t> units(const std::optional<double>& value) {
  if (!value) return std::nullopt;
  return units(*value);
}
std::optional<double> amount(const std::optional<std::int64_t>& units) {
  if (!units) return std::nullopt;
  return amount(*units);
}


// Indices follow the column list of the SELECTs in portfolios and portfolio; adding a column means
// changing both queries and this mapping together.
BotPortfolio read_portfolio(const storage::Statement& s) {
  BotPortfolio p;
  p.id = s.text(0);
  p.kind = s.text(1);
  p.name = s.text(2);
  p.status = s.text(3);
  p.cash = amount(s.int64(4));
  p.initial_nav = amount(s.int64(5));
  p.peak_nav = amount(s.int64(6));
  // Booleans are stored as 0 or 1; any non-zero value reads as true.
  p.kill_switch = s.int64(7) != 0;
  p.killed_at = s.optional_int64(8);
  p.inception_at = s.int64(9);
  p.processed_until = s.int64(10);
  p.last_decision_at = s.optional_int64(11);
  p.next_trade = s.int64(12);
  return p;
}

// Indices follow the column list shared by open_trades, all_trades, trades_page and trade, so all
// four queries must keep that order.
BotTrade read_trade(const storage::Statement& s) {
  BotTrade t;
  t.id = s.text(0);
  t.portfolio_id = s.text(1);
  t.ticker = s.text(2);
  t.side = s.text(3);
  t.qty = amount(s.int64(4));
  t.status = s.text(5);
  t.opened_at = s.int64(6);
  t.closed_at = s.optional_int64(7);
  t.entry_price = amount(s.int64(8));
  // Nullable amount columns come back as nullopt through the optional amount overload.
  t.exit_price = amount(s.optional_int64(9));
  t.realized_pnl = amount(s.optional_int64(10));
  t.conviction = static_cast<int>(s.int64(11));
  t.thesis = s.text(12);
  t.signals = s.text(13);
  return t;
}

}  // namespace

std::vector<BotPortfolio> SqliteBotStore::portfolios() {
  auto c = db_.acquire();
  // kind DESC lists STOCKS before CRYPTO; within one kind, portfolios are ordered by id.
  auto s = c->prepare(
      "SELECT id, kind, name, status, cash, initial_nav, peak_nav, kill_switch, killed_at, inception_at, "
      "processed_until, last_decision_at, next_trade FROM bot_portfolios ORDER BY kind DESC, id");
  std::vector<BotPortfolio> out;
  while (s.step()) out.push_back(read_portfolio(s));
  return out;
}

std::optional<BotPortfolio> SqliteBotStore::portfolio(const std::string& id) {
  auto c = db_.acquire();
  auto s = c->prepare(
      "SELECT id, kind, name, status, cash, initial_nav, peak_nav, kill_switch, killed_at, inception_at, "
      "processed_until, last_decision_at, next_trade FROM bot_portfolios WHERE id = ?");
  s.bind(1, id);
  if (!s.step()) return std::nullopt;
  return read_portfolio(s);
}

// Creating an id that already exists changes nothing and raises no error, so the row written first
// is kept.
void SqliteBotStore::create(const BotPortfolio& p) {
  auto c = db_.acquire();
  c->prepare(
       "INSERT INTO bot_portfolios (id, kind, name, status, cash, initial_nav, peak_nav, kill_switch, killed_at, "
       "inception_at, processed_until, last_decision_at, next_trade) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
       "ON CONFLICT (id) DO NOTHING")
      .bind(1, p.id)
      .bind(2, p.kind)
      .bind(3, p.name)
      .bind(4, p.status)
      .bind(5, units(p.cash))
      .bind(6, units(p.initial_nav))
      .bind(7, units(p.peak_nav))
      .bind(8, p.kill_switch ? 1 : 0)
      .bind(9, p.killed_at)
      .bind(10, p.inception_at)
      .bind(11, p.processed_until)
      .bind(12, p.last_decision_at)
      .bind(13, p.next_trade)
      .run();
}

std::vector<BotTrade> SqliteBotStore::open_trades(const std::string& portfolio_id) {
  auto c = db_.acquire();
  // Oldest opening first, with id breaking ties, so the order is stable from call to call.
  auto s = c->prepare(
      "SELECT id, portfolio_id, ticker, side, qty, status, opened_at, closed_at, entry_price, exit_price, "
      "realized_pnl, conviction, thesis, signals FROM bot_trades WHERE portfolio_id = ? AND status = 'OPEN' "
      "ORDER BY opened_at, id");
  s.bind(1, portfolio_id);
  std::vector<BotTrade> out;
  while (s.step()) out.push_back(read_trade(s));
  return out;
}

std::vector<BotTrade> SqliteBotStore::all_trades(const std::string& portfolio_id) {
  auto c = db_.acquire();
  auto s = c->prepare(
      "SELECT id, portfolio_id, ticker, side, qty, status, opened_at, closed_at, entry_price, exit_price, "
      "realized_pnl, conviction, thesis, signals FROM bot_trades WHERE portfolio_id = ? ORDER BY opened_at, id");
  s.bind(1, portfolio_id);
  std::vector<BotTrade> out;
  while (s.step()) out.push_back(read_trade(s));
  return out;
}

std::vector<BotTrade> SqliteBotStore::trades_page(const std::string& portfolio_id, const TradeFilter& filter,
                                                  const std::optional<TradePosition>& after, int limit) {
  auto c = db_.acquire();
  // Everything after the position in the order opened_at DESC, id DESC; an absent filter matches all.
  auto s = c->prepare(
      "SELECT id, portfolio_id, ticker, side, qty, status, opened_at, closed_at, entry_price, exit_price, "
      "realized_pnl, conviction, thesis, signals FROM bot_trades WHERE portfolio_id = ? "
      "AND (? IS NULL OR status = ?) AND (? IS NULL OR side = ?) "
      "AND (? IS NULL OR opened_at < ? OR (opened_at = ? AND id < ?)) "
      "ORDER BY opened_at DESC, id DESC LIMIT ?");
  // Without a position both values stay null, every `? IS NULL` test passes, and the first page
  // starts at the newest trade.
  std::optional<std::int64_t> at;
  std::optional<std::string> id;
  if (after) {
    at = after->opened_at;
    id = after->id;
  }
  // Each optional is bound once per placeholder that uses it: status twice, side twice, opened_at
  // three times. Example: after (opened_at 5000, id "T7") returns trades opened before 5000, or
  // opened at 5000 with an id sorting below "T7" as text.
  s.bind(1, portfolio_id)
      .bind(2, filter.status)
      .bind(3, filter.status)
      .bind(4, filter.side)
      .bind(5, filter.side)
      .bind(6, at)
      .bind(7, at)
      .bind(8, at)
      .bind(9, id)
      .bind(10, limit);
  std::vector<BotTrade> out;
  while (s.step()) out.push_back(read_trade(s));
  return out;
}

std::optional<BotTrade> SqliteBotStore::trade(const std::string& portfolio_id, const std::string& trade_id) {
  auto c = db_.acquire();
  auto s = c->prepare(
      "SELECT id, portfolio_id, ticker, side, qty, status, opened_at, closed_at, entry_price, exit_price, "
      "realized_pnl, conviction, thesis, signals FROM bot_trades WHERE portfolio_id = ? AND id = ?");
  s.bind(1, portfolio_id).bind(2, trade_id);
  if (!s.step()) return std::nullopt;
  return read_trade(s);
}

std::vector<NavPoint> SqliteBotStore::nav_history(const std::string& portfolio_id) {
  auto c = db_.acquire();
  // Snapshots come back in ascending time, which the figures in figures.hpp expect of their
  // history.
  auto s = c->prepare("SELECT at, nav, benchmark FROM bot_nav WHERE portfolio_id = ? ORDER BY at");
  s.bind(1, portfolio_id);
  std::vector<NavPoint> out;
  while (s.step()) out.push_back(NavPoint{s.int64(0), amount(s.int64(1)), amount(s.int64(2))});
  return out;
}

// If any statement throws, commit is never reached.
void SqliteBotStore::apply(const BotChanges& changes) {
  const BotPortfolio& p = changes.portfolio;
  auto c = db_.acquire();
  storage::Transaction tx(*c);
  // Only columns a run can change are updated; id, kind, name, initial_nav and inception_at keep
  // their created values.
  c->prepare(
       "UPDATE bot_portfolios SET status = ?, cash = ?, peak_nav = ?, kill_switch = ?, killed_at = ?, "
       "processed_until = ?, last_decision_at = ?, next_trade = ? WHERE id = ?")
      .bind(1, p.status)
      .bind(2, units(p.cash))
      .bind(3, units(p.peak_nav))
      .bind(4, p.kill_switch ? 1 : 0)
      .bind(5, p.killed_at)
      .bind(6, p.processed_until)
      .bind(7, p.last_decision_at)
      .bind(8, p.next_trade)
      .bind(9, p.id)
      .run();
  // New trades are filed under the run's portfolio id, whatever t.portfolio_id holds.
  for (const auto& t : changes.opened) {
    c->prepare(
         "INSERT INTO bot_trades (id, portfolio_id, ticker, side, qty, status, opened_at, closed_at, entry_price, "
         "exit_price, realized_pnl, conviction, thesis, signals) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
        .bind(1, t.id)
        .bind(2, p.id)
        .bind(3, t.ticker)
        .bind(4, t.side)
        .bind(5, units(t.qty))
        .bind(6, t.status)
        .bind(7, t.opened_at)
        .bind(8, t.closed_at)
        .bind(9, units(t.entry_price))
        .bind(10, units(t.exit_price))
        .bind(11, units(t.realized_pnl))
        .bind(12, t.conviction)
        .bind(13, t.thesis)
        .bind(14, t.signals)
        .run();
  }
  // A closed trade updates only its closing fields and thesis; matching on both portfolio and id
  // keeps a trade id from touching another portfolio's row.
  for (const auto& t : changes.closed) {
    c->prepare(
         "UPDATE bot_trades SET status = ?, closed_at = ?, exit_price = ?, realized_pnl = ?, thesis = ? "
         "WHERE portfolio_id = ? AND id = ?")
        .bind(1, t.status)
        .bind(2, t.closed_at)
        .bind(3, units(t.exit_price))
        .bind(4, units(t.realized_pnl))
        .bind(5, t.thesis)
        .bind(6, p.id)
        .bind(7, t.id)
        .run();
  }
  for (const auto& d : changes.decisions) {
    c->prepare("INSERT INTO bot_decisions (portfolio_id, at, job, summary) VALUES (?, ?, ?, ?)")
        .bind(1, p.id)
        .bind(2, d.at)
        .bind(3, d.job)
        .bind(4, d.summary)
        .run();
  }
  // A snapshot at an instant already stored replaces that row's nav and benchmark, so running a
  // snapshot job again at the same time leaves one point.
  for (const auto& n : changes.snapshots) {
    c->prepare(
         "INSERT INTO bot_nav (portfolio_id, at, nav, benchmark) VALUES (?, ?, ?, ?) "
         "ON CONFLICT (portfolio_id, at) DO UPDATE SET nav = excluded.nav, benchmark = excluded.benchmark")
        .bind(1, p.id)
        .bind(2, n.at)
        .bind(3, units(n.nav))
        .bind(4, units(n.benchmark))
        .run();
  }
  tx.commit();
}

}  // namespace vexa::server::bot
