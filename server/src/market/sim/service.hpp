#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "market/catalogue/catalogue.hpp"
#include "market/time/clock.hpp"
#include "market/sim/engine.hpp"
#include "util/result.hpp"

namespace vexa::server::market {

// An instrument's quote at one instant.
struct Quote {
  const Instrument* instrument = nullptr;
  std::size_t index = 0;
  Snapshot snap;
  double change = 0;          // price - previous close
  double change_percent = 0;  // change / previous close x 100
};

// Figures of the last year of daily bars, as of one trading day.
struct YearStats {
  double high52 = 0;
  double low52 = 0;
  Day high52_day = 0;
  Day low52_day = 0;
  double avg_volume20 = 0;  // mean daily volume of the 20 sessions before the current one
  double avg_volume30 = 0;
  double sma50 = 0;  // of the closes before the current session
  double sma200 = 0;
};

// Groups of instruments whose quotes views ask for all at once.
enum class Board { sp500, regional, crypto, forex, commodities, indices, funds };

// The simulated market as the endpoints see it: one clock, the catalogue, the engine and caches of what many
// requests ask for (quote boards per minute, yearly statistics per day).
class MarketService {
 public:
  // `data_dir` reads the catalogue from files instead of the copy compiled into the program.
  static util::Result<std::unique_ptr<MarketService>> create(
      ClockSpec clock, std::optional<std::filesystem::path> data_dir = {},
      Clock::Source real_time = Clock::system_millis);

  const Catalogue& catalogue() const { return catalogue_; }
  Engine& engine() { return *engine_; }
  const Clock& clock() const { return clock_; }
  Seconds now() const { return clock_.now(); }
  Millis now_ms() const { return clock_.now_ms(); }

  const Instrument* resolve(std::string_view text,
                            std::optional<AssetClass> asset_class = std::nullopt) const {
    return catalogue_.resolve(text, asset_class);
  }
  std::size_t index(const Instrument& in) const { return catalogue_.index_of(in); }
  const Schedule& schedule(const Instrument& in) { return engine_->schedule(index(in)); }

  Quote quote(const Instrument& in, Seconds at);
  // Quotes of a whole group at `at`, kept while the minute lasts.
  std::shared_ptr<const std::vector<Quote>> board(Board which, Seconds at);
  const std::vector<const Instrument*>& members(Board which) const;
  // The past year's range and volumes, with the running session's range merged in when given. Without
  // `with_range` the 52-week extremes are left at 0 (they cost a pass over a year of minutes the first time).
  YearStats year_stats(const Instrument& in, Seconds at, const Snapshot* running = nullptr,
                       bool with_range = true);

  // A value worked out from the market as of the start of `at`'s minute, kept for the other requests of that
  // minute. `compute` receives that minute.
  // Works out, on a thread of its own, what the first views of a session ask for (quote boards, yearly
  // statistics, the news of the last days), so that their first requests answer quickly. Stops with the
  // service.
  void start_warm_up();

  // A value that never changes once computed (a finished day's figures), kept under `key`.
  template <typename T, typename Compute>
  std::shared_ptr<const T> remember(const std::string& key, Compute compute) {
    {
      std::lock_guard lock(memo_mu_);
      auto it = kept_.find(key);
      if (it != kept_.end()) return std::static_pointer_cast<const T>(it->second);
    }
    auto value = std::make_shared<const T>(compute());
    std::lock_guard lock(memo_mu_);
    if (kept_.size() > 4000) kept_.clear();
    kept_[key] = value;
    return value;
  }

  template <typename T, typename Compute>
  std::shared_ptr<const T> per_minute(const std::string& key, Seconds at, Compute compute) {
    Seconds minute = at - ((at % 60) + 60) % 60;
    {
      std::lock_guard lock(memo_mu_);
      auto it = memo_.find(key);
      if (it != memo_.end() && it->second.minute == minute) return std::static_pointer_cast<const T>(it->second.value);
    }
    auto value = std::make_shared<const T>(compute(minute));
    std::lock_guard lock(memo_mu_);
    memo_[key] = {minute, value};
    return value;
  }

 private:
  MarketService(Catalogue catalogue, ClockSpec spec, Clock::Source real_time);

  Catalogue catalogue_;
  Clock clock_;
  std::unique_ptr<Engine> engine_;
  std::map<Board, std::vector<const Instrument*>> members_;

  struct BoardEntry {
    std::mutex mu;  // held while a board is computed, so concurrent requests wait instead of repeating it
    Seconds minute = -1;
    std::shared_ptr<const std::vector<Quote>> quotes;
  };
  std::map<Board, std::unique_ptr<BoardEntry>> boards_;

  struct Memo {
    Seconds minute = 0;
    std::shared_ptr<const void> value;
  };
  std::mutex memo_mu_;
  std::map<std::string, Memo> memo_;
  std::map<std::string, std::shared_ptr<const void>> kept_;

  std::mutex stats_mu_;
  std::map<std::pair<std::size_t, Day>, YearStats> stats_;   // volumes and averages
  std::map<std::pair<std::size_t, Day>, YearStats> ranges_;  // the same with the 52-week extremes

  // Declared last: stopped and joined before the caches it fills are destroyed.
  std::jthread warm_up_;
};

}  // namespace vexa::server::market
