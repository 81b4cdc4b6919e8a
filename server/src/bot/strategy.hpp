#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bot/bot_store.hpp"
#include "bot/schedule.hpp"
#include "market/time/civil_time.hpp"

// The bots' rules: a momentum strategy over a fixed universe. At each rebalance the strongest names by
// 20-day return are held in equal slots (the stocks bot also shorts the weakest when it is falling); each
// position carries a stop and a target checked at every risk check; a drawdown of 30 % from the peak NAV
// engages the kill switch, which closes everything and halts the bot until the first rebalance 14 days
// later, which releases it and measures the drawdown afresh. Everything is a pure function of the
// prices, so a replay of the same market gives the same trades.
namespace vexa::server::bot {

// A price of a ticker at an instant; nothing when the market does not know it.
using PriceAt = std::function<std::optional<double>(const std::string& ticker, market::Seconds at)>;

struct Profile {
  std::string id;
  std::string kind;  // STOCKS, CRYPTO
  std::string name;
  std::vector<std::string> universe;
  std::string benchmark;
  double initial_cash = 0;
  int longs = 0;            // names held long
  bool short_weakest = false;
  double slot = 0;          // fraction of NAV per new position
  double stop = 0;          // fraction below (above, for a short) the entry
  double target = 0;        // fraction above (below, for a short) the entry
  bool whole_units = true;  // shares; crypto trades in fractions
  Job rebalance;
  std::vector<Job> risk_checks;
  std::vector<Job> snapshots;
};

const std::vector<Profile>& profiles();
const Profile* profile_for(const std::string& portfolio_id);

inline constexpr double kill_drawdown = 0.30;

// Cash plus the signed value of the open positions at `at` (a position without a price counts at entry).
double nav_at(const BotPortfolio& portfolio, const std::vector<BotTrade>& open, const PriceAt& price,
              market::Seconds at);

// The bot's state while it works through the jobs due since its last run.
struct Run {
  BotPortfolio portfolio;
  std::vector<BotTrade> open;
  BotChanges changes;
};

// One job of the schedule at `at` applied to the run.
void run_job(Run& run, const Profile& profile, Job job, market::Seconds at, const PriceAt& price);

}  // namespace vexa::server::bot
