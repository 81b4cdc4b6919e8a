/*
 * Builds the market service once its catalogue loads and answers quotes, per-board quote lists and
 * yearly statistics from one engine. Boards are cached per minute under a per-board lock. Yearly
 * figures are cached per instrument and trading day in one of two maps, and the running session is
 * merged in afterwards. start_warm_up fills both caches on a background thread.
 */
#include "market/sim/service.hpp"

#include <algorithm>
#include <cmath>

namespace vexa::server::market {

util::Result<std::unique_ptr<MarketService>> MarketService::create(
    ClockSpec clock, std::optional<std::filesystem::path> data_dir, Clock::Source real_time) {
  auto catalogue = data_dir ? Catalogue::load(*data_dir) : Catalogue::load_embedded();
  // A failed load becomes an error carrying the catalogue's message behind a fixed prefix, and no
  // service is built.
  if (!catalogue) return util::Error{"market catalogue: " + catalogue.error().message};
  return std::unique_ptr<MarketService>(
      new MarketService(std::move(catalogue.value()), clock, std::move(real_time)));
}

MarketService::MarketService(Catalogue catalogue, ClockSpec spec, Clock::Source real_time)
    : catalogue_(std::move(catalogue)), clock_(spec, std::move(real_time)) {
  engine_ = std::make_unique<Engine>(catalogue_);
  for (const auto& in : catalogue_.instruments()) {
    // An instrument can land in more than one board: the sp500 flag adds it to sp500 whatever its
    // kind, and its kind can add it elsewhere too.
    if (in.sp500) members_[Board::sp500].push_back(&in);
    if (in.kind == Kind::stock && !in.sp500) members_[Board::regional].push_back(&in);
    if (in.kind == Kind::crypto) members_[Board::crypto].push_back(&in);
    if (in.kind == Kind::forex) members_[Board::forex].push_back(&in);
    if (in.kind == Kind::commodity) members_[Board::commodities].push_back(&in);
    if (in.kind == Kind::index) members_[Board::indices].push_back(&in);
    if (in.kind == Kind::fund) members_[Board::funds].push_back(&in);
  }
  // Every board gets an entry even without members, so boards_.at in board finds all seven.
  for (Board b : {Board::sp500, Board::regional, Board::crypto, Board::forex, Board::commodities,
                  Board::indices, Board::funds})
    boards_[b] = std::make_unique<BoardEntry>();
}

void MarketService::start_warm_up() {
  if (warm_up_.joinable()) return;
  warm_up_ = std::jthread([this](const std::stop_token& stop) {
    Seconds now = clock_.now();
    for (Board b : {Board::sp500, Board::regional, Board::crypto, Board::forex, Board::commodities, Board::indices,
                    Board::funds}) {
      if (stop.stop_requested()) return;
      board(b, now);
    }
    for (Board b : {Board::sp500, Board::regional})
      for (const Instrument* in : members(b)) {
        if (stop.stop_requested()) return;
        year_stats(*in, now, nullptr, false);
        year_stats(*in, now, nullptr, true);
      }
  });
}

Quote MarketService::quote(const Instrument& in, Seconds at) {
  Quote q;
  q.instrument = &in;
  q.index = index(in);
  q.snap = engine_->snapshot(q.index, at);
  q.change = q.snap.price - q.snap.previous_close;
  // Example: previous close 50 and price 51 give change 1 and 2%. A zero previous close yields 0%
  // instead of a division by zero.
  q.change_percent = q.snap.previous_close != 0 ? q.change / q.snap.previous_close * 100.0 : 0.0;
  return q;
}

const std::vector<const Instrument*>& MarketService::members(Board which) const {
  // members_ has keys only for boards that received an instrument, so an empty board answers with
  // this shared empty list.
  static const std::vector<const Instrument*> none;
  auto it = members_.find(which);
  return it == members_.end() ? none : it->second;
}

std::shared_ptr<const std::vector<Quote>> MarketService::board(Board which, Seconds at) {
  BoardEntry& entry = *boards_.at(which);
  // Floors to the minute, also for negative times: 125 gives 120 and -30 gives -60. entry.minute
  // starts at -1, which is not a multiple of 60, so the first call always computes.
  Seconds minute = at - ((at % 60) + 60) % 60;
  // The lock stays held while computing, so concurrent callers for the same board wait and then
  // reuse the result.
  std::lock_guard lock(entry.mu);
  if (entry.minute == minute && entry.quotes) return entry.quotes;
  auto quotes = std::make_shared<std::vector<Quote>>();
  for (const Instrument* in : members(which)) quotes->push_back(quote(*in, minute));
  entry.minute = minute;
  entry.quotes = quotes;
  return quotes;
}

YearStats MarketService::year_stats(const Instrument& in, Seconds at, const Snapshot* running,
                                    bool with_range) {
  std::size_t i = index(in);
  Day today = engine_->schedule(i).current_day(at);
  auto& cache = with_range ? ranges_ : stats_;
  YearStats s;
  bool cached = false;
  {
    std::lock_guard lock(stats_mu_);
    auto it = cache.find({i, today});
    if (it != cache.end()) {
      s = it->second;
      cached = true;
    }
  }
  if (!cached) {
    // Whole sessions of the past year before the current one; they no longer change.
    auto days = engine_->anchors(i, today - 365, today - 1, at);
    auto average = [&](std::size_t n, auto field) {
      // Takes the last n days, or all of them when fewer exist: with 12 days and n = 20 the mean
      // is over 12.
      std::size_t from = days.size() > n ? days.size() - n : 0;
      double sum = 0;
      for (std::size_t k = from; k < days.size(); ++k) sum += field(days[k]);
      return days.size() > from && days.size() >= std::min<std::size_t>(n, days.size())
                 ? sum / static_cast<double>(days.size() - from)
                 : 0.0;
    };
    auto volume = [](const Engine::DayAnchor& d) { return d.volume; };
    auto close = [](const Engine::DayAnchor& d) { return d.close; };
    s.avg_volume20 = average(20, volume);
    s.avg_volume30 = average(30, volume);
    s.sma50 = days.size() >= 50 ? average(50, close) : 0;
    s.sma200 = days.size() >= 200 ? average(200, close) : 0;
    if (with_range) {
      auto bars = engine_->daily(i, today - 365, today - 1, at);
      s.low52 = bars.empty() ? 0 : std::numeric_limits<double>::max();
      for (const Bar& b : bars) {
        if (b.high > s.high52) {
          s.high52 = b.high;
          s.high52_day = day_of(b.time);
        }
        if (b.low < s.low52) {
          s.low52 = b.low;
          s.low52_day = day_of(b.time);
        }
      }
    }
    // The lock is released during the computation, so concurrent misses each compute and the later
    // write stays. Past 20000 entries the whole map is dropped.
    std::lock_guard lock(stats_mu_);
    if (cache.size() > 20000) cache.clear();
    cache[{i, today}] = s;
  }
  // Only a session of today whose regular hours have started is merged. The merged result is
  // returned, not cached, since it changes through the day.
  if (with_range && running && running->regular_started && running->day == today) {
    if (running->high > s.high52) {
      s.high52 = running->high;
      s.high52_day = today;
    }
    if (running->low < s.low52 || s.low52 == 0) {
      s.low52 = running->low;
      s.low52_day = today;
    }
  }
  return s;
}

}  // namespace vexa::server::market
