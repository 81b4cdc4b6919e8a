/*
 * Keeps users' portfolios, holdings and transactions in SQLite through a shared storage::Database.
 * Each method acquires its own connection. Changes run inside a storage::Transaction and are
 * committed only on the success path, after ownership and limit checks that return a Refusal
 * before anything is written. Every lookup filters by user, either directly or through read_one,
 * whose match on holding, portfolio and user serves as both ownership check and loader. Decimals
 * are stored as integer units, and the column order of each SELECT must match read_holding or
 * read_transaction.
 */
#include "portfolio/portfolio_store.hpp"

namespace vexa::server::portfolio {
namespace {


// Columns are read by position (id, symbol, asset_type, quantity, avg_cost, notes, created_at),
// exactly as both holding SELECTs list them.
Holding read_holding(const storage::Statement& s) {
  return Holding{s.text(0),
                 s.text(1),
                 s.text(2),
                 Decimal::from_units(s.int64(3)),
                 Decimal::from_units(s.int64(4)),
                 s.text(5),
                 s.int64(6)};
}

// Any side text other than "SELL" reads as a purchase; add_transaction writes only "SELL" or
// "BUY".
Transaction read_transaction(const storage::Statement& s) {
  return Transaction{s.text(0),
                     s.text(1),
                     s.text(2) == "SELL" ? Side::sell : Side::buy,
                     Decimal::from_units(s.int64(3)),
                     Decimal::from_units(s.int64(4)),
                     Decimal::from_units(s.int64(5)),
                     s.text(6),
                     s.text(7),
                     s.int64(8)};
}

// True when a row matches, meaning the portfolio exists and belongs to this user.
bool owns_portfolio(storage::Connection& c, const std::string& user_id, const std::string& portfolio_id) {
  auto s = c.prepare("SELECT 1 FROM portfolios WHERE id = ? AND user_id = ?");
  s.bind(1, portfolio_id).bind(2, user_id);
  return s.step();
}

std::optional<Holding> read_one(storage::Connection& c, const std::string& user_id,
                                const std::string& portfolio_id, const std::string& holding_id) {
  auto s = c.prepare(
      "SELECT id, symbol, asset_type, quantity, avg_cost, notes, created_at FROM portfolio_holdings "
      "WHERE id = ? AND portfolio_id = ? AND user_id = ?");
  s.bind(1, holding_id).bind(2, portfolio_id).bind(3, user_id);
  if (!s.step()) return std::nullopt;
  return read_holding(s);
}

// Steps once without checking the result, because a COUNT(*) query always yields exactly one row.
std::int64_t count(storage::Connection& c, std::string_view sql, const std::string& key) {
  auto s = c.prepare(sql);
  s.bind(1, key);
  s.step();
  return s.int64(0);
}

}  // namespace

Portfolio SqlitePortfolioStore::default_portfolio(const std::string& user_id, const Portfolio& fresh) {
  auto c = db_.acquire();
  auto read = [&]() -> std::optional<Portfolio> {
    auto s = c->prepare("SELECT id, name, created_at FROM portfolios WHERE user_id = ?");
    s.bind(1, user_id);
    if (!s.step()) return std::nullopt;
    return Portfolio{s.text(0), s.text(1), s.int64(2)};
  };
  // The common case, an existing portfolio, is answered without opening a transaction.
  if (auto p = read()) return *p;
  {
    // Immediate: two first reads at once see each other, and the unique index has the last word.
    storage::Transaction tx(*c);
    // Read again inside the transaction, because another request may have created the portfolio
    // since the first read. Returning here leaves the transaction uncommitted, having written
    // nothing.
    if (auto p = read()) return *p;
    c->prepare("INSERT INTO portfolios (id, user_id, name, created_at) VALUES (?, ?, ?, ?)")
        .bind(1, fresh.id)
        .bind(2, user_id)
        .bind(3, fresh.name)
        .bind(4, fresh.created_at)
        .run();
    tx.commit();
  }
  // The caller's fresh portfolio is returned as given, since that is what was inserted.
  return fresh;
}

std::optional<Portfolio> SqlitePortfolioStore::find(const std::string& user_id,
                                                    const std::string& portfolio_id) {
  auto c = db_.acquire();
  auto s = c->prepare("SELECT id, name, created_at FROM portfolios WHERE id = ? AND user_id = ?");
  s.bind(1, portfolio_id).bind(2, user_id);
  if (!s.step()) return std::nullopt;
  return Portfolio{s.text(0), s.text(1), s.int64(2)};
}

std::vector<Holding> SqlitePortfolioStore::holdings(const std::string& user_id,
                                                    const std::string& portfolio_id) {
  auto c = db_.acquire();
  // Ordered by the position that add_holding sets to one past the largest, so holdings come back
  // in the order they were added.
  auto s = c->prepare(
      "SELECT id, symbol, asset_type, quantity, avg_cost, notes, created_at FROM portfolio_holdings "
      "WHERE portfolio_id = ? AND user_id = ? ORDER BY position");
  s.bind(1, portfolio_id).bind(2, user_id);
  std::vector<Holding> out;
  while (s.step()) out.push_back(read_holding(s));
  return out;
}

std::variant<Holding, Refusal> SqlitePortfolioStore::add_holding(const std::string& user_id,
                                                                 const std::string& portfolio_id,
                                                                 const Holding& holding, int limit) {
  auto c = db_.acquire();
  storage::Transaction tx(*c);
  // The checks run in order: ownership, then duplicate symbol, then the limit. Each refusal
  // returns before any write.
  if (!owns_portfolio(*c, user_id, portfolio_id)) return Refusal::not_found;
  {
    // Not filtered by user, because the portfolio was just confirmed as this user's.
    auto s = c->prepare("SELECT 1 FROM portfolio_holdings WHERE portfolio_id = ? AND symbol = ?");
    s.bind(1, portfolio_id).bind(2, holding.symbol);
    if (s.step()) return Refusal::duplicate_symbol;
  }
  // With limit 50, the 51st holding is refused; a limit of 0 refuses every holding.
  if (count(*c, "SELECT COUNT(*) FROM portfolio_holdings WHERE portfolio_id = ?", portfolio_id) >= limit)
    return Refusal::too_many_holdings;
  // An aggregate SELECT yields one row even when the portfolio has no holdings, so exactly one row
  // is inserted. MAX is then NULL, and COALESCE makes the first position 1, the next 2.
  c->prepare(
       "INSERT INTO portfolio_holdings (id, portfolio_id, user_id, symbol, asset_type, quantity, avg_cost, "
       "notes, position, created_at) SELECT ?, ?, ?, ?, ?, ?, ?, ?, COALESCE(MAX(position), 0) + 1, ? "
       "FROM portfolio_holdings WHERE portfolio_id = ?")
      .bind(1, holding.id)
      .bind(2, portfolio_id)
      .bind(3, user_id)
      .bind(4, holding.symbol)
      .bind(5, holding.asset_type)
      .bind(6, holding.quantity.units())
      .bind(7, holding.avg_cost.units())
      .bind(8, holding.notes)
      .bind(9, holding.created_at)
      .bind(10, portfolio_id)
      .run();
  tx.commit();
  // The stored position is not part of Holding, so the input is returned unchanged.
  return holding;
}

std::variant<Holding, Refusal> SqlitePortfolioStore::update_holding(const std::string& user_id,
                                                                    const std::string& portfolio_id,
                                                                    const std::string& holding_id,
                                                                    const HoldingChange& change) {
  auto c = db_.acquire();
  storage::Transaction tx(*c);
  // Reading inside the transaction both checks ownership and supplies the current values that
  // unchanged fields keep.
  auto h = read_one(*c, user_id, portfolio_id, holding_id);
  if (!h) return Refusal::not_found;
  if (change.quantity) h->quantity = *change.quantity;
  if (change.avg_cost) h->avg_cost = *change.avg_cost;
  if (change.notes) h->notes = *change.notes;
  // The UPDATE matches on id alone; the read above, in the same transaction, already tied that id
  // to this user and portfolio. All three fields are written back whether changed or not. Symbol
  // and asset type cannot change here.
  c->prepare("UPDATE portfolio_holdings SET quantity = ?, avg_cost = ?, notes = ? WHERE id = ?")
      .bind(1, h->quantity.units())
      .bind(2, h->avg_cost.units())
      .bind(3, h->notes)
      .bind(4, holding_id)
      .run();
  tx.commit();
  return *h;
}

bool SqlitePortfolioStore::remove_holding(const std::string& user_id, const std::string& portfolio_id,
                                          const std::string& holding_id) {
  auto c = db_.acquire();
  storage::Transaction tx(*c);
  // A result of 0 from run() is reported as false, meaning no matching holding among the user's;
  // the transaction is committed either way.
  int n = c->prepare("DELETE FROM portfolio_holdings WHERE id = ? AND portfolio_id = ? AND user_id = ?")
              .bind(1, holding_id)
              .bind(2, portfolio_id)
              .bind(3, user_id)
              .run();
  tx.commit();
  return n > 0;
}

std::optional<std::vector<Transaction>> SqlitePortfolioStore::transactions(const std::string& user_id,
                                                                           const std::string& portfolio_id,
                                                                           const std::string& holding_id) {
  auto c = db_.acquire();
  // No transaction here: the ownership read and the SELECT are separate statements. An unknown
  // holding gives nothing, while a known holding with no transactions gives an empty vector.
  if (!read_one(*c, user_id, portfolio_id, holding_id)) return std::nullopt;
  // id breaks ties between entries with the same date and creation time, so the order is the same
  // on every call.
  auto s = c->prepare(
      "SELECT id, holding_id, side, quantity, price, fees, trade_date, notes, created_at FROM "
      "portfolio_transactions WHERE holding_id = ? ORDER BY trade_date, created_at, id");
  s.bind(1, holding_id);
  std::vector<Transaction> out;
  while (s.step()) out.push_back(read_transaction(s));
  return out;
}

std::vector<Transaction> SqlitePortfolioStore::all_transactions(const std::string& user_id,
                                                                const std::string& portfolio_id) {
  auto c = db_.acquire();
  // There is no ownership check, so another user's portfolio id matches no rows and yields an
  // empty list rather than nothing.
  auto s = c->prepare(
      "SELECT id, holding_id, side, quantity, price, fees, trade_date, notes, created_at FROM "
      "portfolio_transactions WHERE portfolio_id = ? AND user_id = ? ORDER BY trade_date, created_at, id");
  s.bind(1, portfolio_id).bind(2, user_id);
  std::vector<Transaction> out;
  while (s.step()) out.push_back(read_transaction(s));
  return out;
}

std::variant<Transaction, Refusal> SqlitePortfolioStore::add_transaction(const std::string& user_id,
                                                                         const std::string& portfolio_id,
                                                                         const Transaction& t, int limit) {
  auto c = db_.acquire();
  storage::Transaction tx(*c);
  // The holding must be the user's and in this portfolio. The limit counts transactions across the
  // whole portfolio, not per holding.
  if (!read_one(*c, user_id, portfolio_id, t.holding_id)) return Refusal::not_found;
  if (count(*c, "SELECT COUNT(*) FROM portfolio_transactions WHERE portfolio_id = ?", portfolio_id) >=
      limit)
    return Refusal::too_many_transactions;
  c->prepare(
       "INSERT INTO portfolio_transactions (id, holding_id, portfolio_id, user_id, side, quantity, price, "
       "fees, trade_date, notes, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
      .bind(1, t.id)
      .bind(2, t.holding_id)
      .bind(3, portfolio_id)
      .bind(4, user_id)
      .bind(5, t.side == Side::sell ? "SELL" : "BUY")
      .bind(6, t.quantity.units())
      .bind(7, t.price.units())
      .bind(8, t.fees.units())
      .bind(9, t.date)
      .bind(10, t.notes)
      .bind(11, t.created_at)
      .run();
  tx.commit();
  // Returned as given, since the stored row holds the same values.
  return t;
}

}  // namespace vexa::server::portfolio
