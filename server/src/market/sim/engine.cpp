/*
 * Simulates each catalogue series from hashed seeds, so every read of the same instant gives the
 * same value. Correlated daily factor shocks drive a daily open/close walk for each base series,
 * and each day's minutes are filled in by Brownian bridges pinned to those anchors. Base series
 * keep daily records in a per-series Cache under its mutex, which ensure_base extends on demand;
 * make_path turns one record into a DayPath, and Cursor reads a path at ascending instants.
 * Derived series are weighted sums of base values, read through one Cursor per term. stream yields
 * raw minutes in value space; minutes, bars, daily, anchors and snapshot convert them with
 * to_price, and record caches each day's range and volume so a finished session matches its
 * minutes.
 */
#include "market/sim/engine.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <set>

#include "market/sim/corporate.hpp"
#include "market/sim/rng.hpp"

namespace vexa::server::market {
namespace {

constexpr int horizon_days = 6000;  // histories are defined from the origin for this many days (into 2035)
// DayRecord flags: known marks a day the base walk has produced, has_stats a day whose high, low
// and volume have been set by the minute pass.
constexpr std::uint8_t known = 1, has_stats = 2;

// Draw tags, so that every use of a series' seed gets its own stream.
enum : std::uint64_t {
  tag_idio = 0x1d,
  tag_jump = 0x1e,
  tag_news = 0x4e,
  tag_volume = 0x56,
  tag_gap = 0x6a,
  tag_regular = 0x101,
  tag_extended = 0x102,
  tag_wiggle = 0x103,
  tag_minute_volume = 0x104,
};

// Relative trading intensity of a minute: a U shape over an exchange session, a midday-UTC hump for markets
// that trade around the clock (tabulated by minute of the day, as it is read for every simulated minute).
const std::array<double, 1440>& around_clock_weights() {
  // The hump peaks at minute 900 of the day, where d is 0 and the weight is 1.45; far from it, for
  // example at minute 0 where d is about -4.3, the weight falls to about 0.55.
  static const std::array<double, 1440> table = [] {
    std::array<double, 1440> t{};
    for (int i = 0; i < 1440; ++i) {
      double d = (i / 60.0 - 15.0) / 3.5;
      t[i] = 0.55 + 0.9 * std::exp(-d * d);
    }
    return t;
  }();
  return table;
}

double session_weight(bool around_clock, Seconds start, double position) {
  // The double modulo maps instants before the epoch into 0..86399 as well, so the table index
  // stays in range.
  if (around_clock)
    return around_clock_weights()[((start % seconds_per_day + seconds_per_day) % seconds_per_day) / 60];
  // x runs from -1 to 1 over the session: both ends weigh 2.2 and the middle 1.0.
  double x = 2 * position - 1;
  return 1.0 + 1.2 * x * x;
}

double volume_weight(bool around_clock, Seconds start, double position) {
  if (around_clock) return session_weight(true, start, position);
  double x = 2 * position - 1;
  double x2 = x * x;
  // Compared with the price weights, volume has a flatter middle (0.6) and steeper ends (2.2),
  // plus 1.5 over the last 3% of the session, so the final minute weighs 3.7.
  return 0.6 + 1.6 * x2 * x2 + (position > 0.97 ? 1.5 : 0.0);
}

// Joins `start` and `end` over n weighted steps: a random walk with its end pinned (a Brownian bridge).
// `root` holds the square roots of the weights.
void bridge(std::uint64_t seed, const std::vector<double>& weight, const std::vector<double>& root,
            double start, double end, double sigma, std::vector<double>& out) {
  std::size_t n = weight.size();
  out.assign(n + 1, 0.0);
  thread_local std::vector<double> tau;
  tau.assign(n + 1, 0.0);
  double w = 0, first = 0, second = 0;
  for (std::size_t k = 0; k < n; ++k) {
    // Each mixed seed gives two steps, so consecutive minutes share one draw and the walk depends
    // only on the seed and the step index.
    if (k % 2 == 0) rng::two_steps(rng::mix(seed + k / 2), first, second);
    w += root[k] * (k % 2 == 0 ? first : second);
    out[k + 1] = w;
    tau[k + 1] = tau[k] + weight[k];
  }
  // Subtracting f times the walk's end value brings the walk back to zero at the end. sigma then
  // scales it, and the straight line from start to end in weighted time is added on top. With zero
  // total weight the inverse falls back to 1, so there is no division by zero.
  double total = out[n], inverse = tau[n] > 0 ? 1.0 / tau[n] : 1.0;
  for (std::size_t k = 0; k <= n; ++k) {
    double f = tau[k] * inverse;
    out[k] = start + sigma * (out[k] - f * total) + f * (end - start);
  }
  // The ends are pinned explicitly because with zero total weight f stays 0 and the loop would
  // never reach end, and rounding could leave the ends slightly off the anchors.
  out[0] = start;
  out[n] = end;
}

// Weights of a session's minutes and their square roots. U-shaped sessions depend only on their length,
// so their tables are kept per length.
void session_weights(bool around_clock, const std::vector<Seconds>& starts, std::vector<double>& weight,
                     std::vector<double>& root) {
  std::size_t n = starts.size();
  if (around_clock) {
    static const std::array<double, 1440> roots = [] {
      std::array<double, 1440> t{};
      for (int i = 0; i < 1440; ++i) t[i] = std::sqrt(around_clock_weights()[i]);
      return t;
    }();
    weight.resize(n);
    root.resize(n);
    for (std::size_t k = 0; k < n; ++k) {
      auto minute =
          static_cast<std::size_t>(((starts[k] % seconds_per_day + seconds_per_day) % seconds_per_day) / 60);
      weight[k] = around_clock_weights()[minute];
      root[k] = roots[minute];
    }
    return;
  }
  // The table is kept per thread, so it needs no lock. Its vectors are copied into the caller's,
  // which a DayPath keeps.
  thread_local std::map<std::size_t, std::pair<std::vector<double>, std::vector<double>>> tables;
  auto it = tables.find(n);
  if (it == tables.end()) {
    std::vector<double> w(n), r(n);
    for (std::size_t k = 0; k < n; ++k) {
      // A one-minute session has no spread of positions, so it takes the middle weight of 1.0.
      w[k] = session_weight(false, 0, n > 1 ? static_cast<double>(k) / static_cast<double>(n - 1) : 0.5);
      r[k] = std::sqrt(w[k]);
    }
    it = tables.emplace(n, std::pair{std::move(w), std::move(r)}).first;
  }
  weight = it->second.first;
  root = it->second.second;
}

// Derived values are rounded to the precision daily histories are kept in, so that a live value and the
// same moment read back from history are equal.
double stored_precision(double v) { return static_cast<double>(static_cast<float>(v)); }

void add_minutes(const Interval& iv, std::vector<Seconds>& out) {
  // Only whole minutes count: the interval [0, 150) yields starts 0 and 60, and the trailing 30
  // seconds are dropped.
  for (Seconds t = iv.start; t + 60 <= iv.end; t += 60) out.push_back(t);
}

}  // namespace

// One trading day of a series in its own value space, stored as float. The base walk sets open,
// close and volume_mult; high, low and volume are meaningful only once has_stats is set.
struct Engine::DayRecord {
  Day day = 0;
  float open = 0;
  float close = 0;
  float high = 0;
  float low = 0;
  float volume = 0;
  float volume_mult = 1;
  std::uint8_t flags = 0;
};

// Per-series daily state. For base series, days are only appended, in day order. For derived
// series, each computed day is inserted at its sorted place.
struct Engine::Cache {
  std::mutex mu;
  std::vector<DayRecord> days;  // the series' trading days from the origin, as far as computed
  double raw = 0;               // base walk: unshifted value at days.back()
  double offset = 0;            // base walk: shift that puts the reference day on the catalogue price
};

// The minute-by-minute values of one trading day. The regular bridge runs from open to close. The
// extended bridge runs from the previous close to the open and covers the previous day's
// after-hours followed by this day's pre-market.
struct Engine::DayPath {
  Day day = 0;
  std::vector<Seconds> ext_start;
  std::vector<double> ext_value;  // ext_start.size() + 1 values: before the first minute and after each
  std::vector<double> ext_weight;
  std::vector<double> ext_root;
  std::vector<Seconds> reg_start;
  std::vector<double> reg_value;
  std::vector<double> reg_weight;
  std::vector<double> reg_root;
  double prev_close = 0;
  double open = 0;
  double close = 0;
  double sigma_ext = 0;
  double sigma_reg = 0;
  double volume = 0;
  bool around_clock = false;

  // The value after the minutes completed by `t`. `hint` remembers the last position for ascending reads.
  double value(Seconds t, std::size_t* hint = nullptr) const {
    // Counts the minutes that ended at or before t. For t 90 seconds after the first start, minute
    // 0 is complete and minute 1 is not, so the count is 1 and the read is the value after the
    // first minute.
    auto completed = [t, hint](const std::vector<Seconds>& starts, std::size_t slot) {
      std::size_t j = hint ? hint[slot] : 0;
      // A hint past the end, or past t because a read went backwards, restarts the count from
      // zero.
      if (j > starts.size() || (j > 0 && starts[j - 1] > t - 60)) j = 0;
      // Ascending reads move a few minutes at a time: step from the hint, search when far.
      int steps = 0;
      while (j < starts.size() && starts[j] <= t - 60 && steps < 8) {
        ++j;
        ++steps;
      }
      if (steps == 8 && j < starts.size() && starts[j] <= t - 60)
        j = static_cast<std::size_t>(
            std::upper_bound(starts.begin() + static_cast<std::ptrdiff_t>(j), starts.end(), t - 60) -
            starts.begin());
      if (hint) hint[slot] = j;
      return j;
    };
    // Regular minutes take precedence. After the last one the count reaches n and the read is the
    // close. Gaps between minute blocks, such as a break or the night between after-hours and
    // pre-market, hold the last value.
    if (!reg_start.empty() && t >= reg_start.front()) return reg_value[completed(reg_start, 0)];
    if (!ext_start.empty() && t >= ext_start.front()) return ext_value[completed(ext_start, 1)];
    // Before the path's first minute the value is the previous close.
    return prev_close;
  }
};

// One minute in the series' own value space (log price or level), before conversion to prices.
struct Engine::RawMinute {
  Seconds start = 0;
  double open = 0;
  double high = 0;
  double low = 0;
  double close = 0;
  double volume = 0;
  bool regular = true;
};

// Reads a base series at ascending instants, keeping the day path that covers them.
class Engine::Cursor {
 public:
  Cursor(Engine& engine, std::size_t series) : engine_(engine), series_(series) {}

  // A read earlier than the previous one, or outside the loaded window, reloads, because the hints
  // only move forward.
  double value(Seconds t) {
    if (!loaded_ || t < from_ || t >= to_ || t < last_) load(t);
    last_ = t;
    return path_.value(t, hint_);
  }

 private:
  // Picks the window of instants one DayPath answers for. With extended hours it runs from the
  // previous close to this day's close, since the path begins with the previous after-hours.
  // Without them it runs from the open to the next open, since the path holds the close after the
  // session.
  void load(Seconds t) {
    const Schedule& sch = engine_.schedules_[series_];
    bool extended = engine_.model_.series[series_].base.extended_hours;
    Day d = sch.current_day(t);
    DaySchedule ds = sch.day(d);
    // After the close, the after-hours belong to the next trading day's path.
    if (extended && t >= ds.close) {
      from_ = ds.close;
      d = sch.next_trading_day(d);
      to_ = sch.day(d).close;
    } else if (extended) {
      from_ = sch.day(sch.previous_trading_day(d)).close;
      to_ = ds.close;
    } else {
      from_ = ds.open;
      to_ = sch.day(sch.next_trading_day(d)).open;
    }
    // The path is rebuilt only when the day changes, so moving into a new window for the same day
    // is cheap.
    if (!loaded_ || path_.day != d) path_ = engine_.make_path(series_, d, extended);
    hint_[0] = hint_[1] = 0;
    loaded_ = true;
  }

  Engine& engine_;
  std::size_t series_;
  DayPath path_;
  bool loaded_ = false;
  Seconds from_ = 0;
  Seconds to_ = 0;
  Seconds last_ = 0;
  std::size_t hint_[2] = {0, 0};
};

Engine::Engine(const Catalogue& catalogue) : model_(build_model(catalogue)) {
  schedules_.reserve(model_.series.size());
  for (const auto& s : model_.series) schedules_.emplace_back(*s.exchange);
  for (std::size_t i = 0; i < model_.series.size(); ++i) caches_.push_back(std::make_unique<Cache>());
  factor_table_.resize(model_.factors.size());
  for (std::size_t f = 0; f < model_.factors.size(); ++f) {
    auto& table = factor_table_[f];
    table.resize(horizon_days);
    // NaN marks an entry that is not filled yet, so factor_shock computes the value instead of
    // reading the table while the table is being built.
    for (int i = 0; i < horizon_days; ++i) table[i] = std::numeric_limits<double>::quiet_NaN();
  }
  // Parents first: factors are declared after the factors they depend on.
  for (std::size_t f = 0; f < model_.factors.size(); ++f)
    for (int i = 0; i < horizon_days; ++i) factor_table_[f][i] = factor_shock(f, model_.origin + i);
}

Engine::~Engine() = default;

const Schedule& Engine::schedule(std::size_t series) const { return schedules_[series]; }

std::optional<std::size_t> Engine::factor_index(std::string_view name) const {
  for (std::size_t i = 0; i < model_.factors.size(); ++i)
    if (model_.factors[i].name == name) return i;
  return std::nullopt;
}

double Engine::vol_level(const Factor& f, Day day) const {
  // A slowly wandering volatility level: smooth noise through knots 20 days apart.
  double x = static_cast<double>(day - model_.origin) / 20.0;
  double k = std::floor(x), frac = x - k;
  auto knot = [&](double i) {
    // Adding a million to the knot index keeps it non-negative before the cast, also for days
    // before the origin.
    return rng::normal(rng::hash(f.seed, 0x70, static_cast<std::uint64_t>(i + 1e6)));
  };
  // Cosine easing between knots: at origin+30, x is 1.5 and c is 0.5, so the level takes the mean
  // of knots 1 and 2. With vol_of_vol 0 the level is exactly 1.
  double c = (1 - std::cos(frac * 3.141592653589793)) / 2;
  double s = knot(k) * (1 - c) + knot(k + 1) * c;
  return std::exp(f.vol_of_vol * s - f.vol_of_vol * f.vol_of_vol / 2);
}

double Engine::factor_shock(std::size_t index, Day day) const {
  int i = day - model_.origin;
  // Inside the horizon, the precomputed table answers. Outside it, or while the table is still
  // being filled, the shock is computed from the hashes.
  if (i >= 0 && i < horizon_days && !factor_table_.empty() && !std::isnan(factor_table_[index][i]))
    return factor_table_[index][i];
  const Factor& f = model_.factors[index];
  double z = 0, rest = 1;
  // Each parent contributes its raw draw for the day, not its scaled shock, weighted by rho; the
  // factor's own draw fills the rest. One parent with rho 0.6 leaves a weight of 0.8 for the own
  // draw.
  for (auto [parent, rho] : f.parents) {
    z += rho * rng::normal(rng::hash(model_.factors[parent].seed, static_cast<std::uint64_t>(day)));
    rest -= rho * rho;
  }
  // max(rest, 0) keeps the square root real when the parents' squared rhos add up to more than 1.
  z += std::sqrt(std::max(rest, 0.0)) * rng::normal(rng::hash(f.seed, static_cast<std::uint64_t>(day)));
  double weight = is_weekend(day) ? f.weekend_weight : 1.0;
  return f.sigma * vol_level(f, day) * weight * z;
}

double Engine::to_price(std::size_t series, double value) const {
  const SeriesModel& s = model_.series[series];
  // Only a non-derived linear series is kept in price units. Every other series, including all
  // derived ones, is in log space and is exponentiated.
  if (!s.derived && s.base.space == BaseModel::Space::linear) return value;
  return std::exp(value);
}

double Engine::volume_multiplier(std::size_t series, Day day) const {
  std::uint64_t seed = model_.series[series].seed;
  // A lognormal daily factor: a zero draw gives exp(-0.03), about 0.97.
  return std::exp(0.25 * rng::normal(rng::hash(seed, tag_volume, static_cast<std::uint64_t>(day))) - 0.03);
}

std::size_t Engine::ensure_base(std::size_t s, Cache& cache, Day day) {
  const SeriesModel& m = model_.series[s];
  const BaseModel& b = m.base;
  const Schedule& sch = schedules_[s];
  auto& days = cache.days;
  // Returns the index of the last record on or before day, or 0 when day comes before every
  // record.
  auto find = [&]() {
    auto it =
        std::upper_bound(days.begin(), days.end(), day, [](Day d, const DayRecord& r) { return d < r.day; });
    return it == days.begin() ? std::size_t{0} : static_cast<std::size_t>(it - days.begin() - 1);
  };
  // The walk always reaches at least the reference day, because the first pass must see it to
  // compute the offset.
  Day target = std::max(day, model_.reference);
  // The cache is already long enough when it holds the last trading day on or before target.
  if (!days.empty() && days.back().day >= sch.on_or_before(target)) return find();

  bool first_pass = days.empty();
  std::vector<double> raw_open, raw_close;
  Day from = first_pass ? model_.origin : days.back().day + 1;
  // Report days are looked up once for the whole stretch.
  std::set<Day> reactions;
  // The report window starts ten days early because a report dated before from can react on a day
  // inside the stretch.
  if (b.earnings)
    for (const auto& e : earnings_events(m.seed, from - 10, target + 10))
      reactions.insert(reaction_day(e, sch));
  // A first pass starts at the anchor for mean-reverting series and at 0 otherwise. Later passes
  // continue from the unshifted raw value of the last computed day.
  double prev = first_pass ? (b.mean_reverting ? b.anchor : 0.0) : cache.raw;
  Day prev_day = first_pass ? 0 : days.back().day;
  bool around_clock = sch.continuous();
  for (Day d = from; d <= target; ++d) {
    if (!sch.is_trading_day(d)) continue;
    DayRecord r;
    r.day = d;
    r.flags = known;
    // The first trading day has no previous day, so it opens and closes flat on the starting
    // value.
    if (prev_day == 0) {
      raw_open.push_back(prev);
      raw_close.push_back(prev);
      r.volume_mult = static_cast<float>(volume_multiplier(s, d));
      days.push_back(r);
      prev_day = d;
      continue;
    }
    bool reaction = reactions.contains(d);
    bool news =
        b.news_days && rng::uniform(rng::hash(m.seed, tag_news, static_cast<std::uint64_t>(d))) < 0.012;
    double shock = 0;
    // Shocks for every calendar day since the last trading day are summed, so moves over weekends
    // and holidays land on the next session.
    for (Day k = prev_day + 1; k <= d; ++k) {
      for (const auto& l : b.loadings) shock += l.weight * factor_shock(l.factor, k);
      double z = rng::normal(rng::hash(m.seed, tag_idio, static_cast<std::uint64_t>(k)));
      double jump =
          rng::uniform(rng::hash(m.seed, tag_jump, static_cast<std::uint64_t>(k))) < 0.012 ? 2.8 : 1.0;
      double own = b.idio * (is_weekend(k) ? b.weekend_weight : 1.0) * z * jump;
      if (k == d && reaction) own *= 3.2;
      if (k == d && news) own *= 2.4;
      shock += own;
    }
    int span = d - prev_day;
    // Mean reversion closes a share of the gap to the anchor that grows with the span: kappa 0.1
    // over 3 days closes 1-exp(-0.3), about 26%.
    double close = b.mean_reverting ? prev + (1 - std::exp(-b.kappa * span)) * (b.anchor - prev) + shock
                                    : prev + b.drift * span + shock;
    // Only a continuous market on consecutive days has no overnight pause; there the open stays at
    // the previous close.
    bool pause = !around_clock || span > 1;
    double open = prev;
    if (pause) {
      // The open carries a share of the day's move, 85% on a report reaction, plus a small noise
      // term.
      double share = reaction ? 0.85 : b.gap_share;
      open = prev + share * (close - prev) +
             0.1 * b.daily_sigma * rng::normal(rng::hash(m.seed, tag_gap, static_cast<std::uint64_t>(d)));
    }
    double vm = volume_multiplier(s, d) * (reaction ? 3.2 : 1.0) * (news ? 2.6 : 1.0);
    // Large moves draw more volume: a move of two daily sigmas multiplies it by 1.5, capped at
    // 1.75 from three sigmas up.
    if (b.daily_sigma > 0) vm *= 1 + 0.25 * std::min(3.0, std::abs(close - prev) / b.daily_sigma);
    r.volume_mult = static_cast<float>(vm);
    raw_open.push_back(open);
    raw_close.push_back(close);
    days.push_back(r);
    prev = close;
    prev_day = d;
  }
  // raw keeps the unshifted value, so the next pass continues the same walk.
  cache.raw = prev;
  std::size_t added = raw_open.size();
  std::size_t base_index = days.size() - added;
  // Mean-reverting series keep offset 0, since their walk already starts at the anchor level.
  if (first_pass && !b.mean_reverting) {
    // Shift the walk so that its close on the reference date is the catalogue's price.
    Day ref = sch.on_or_before(model_.reference);
    for (std::size_t i = 0; i < added; ++i)
      if (days[base_index + i].day == ref) cache.offset = b.anchor - raw_close[i];
  }
  // The offset found in the first pass is kept in cache.offset and applied to every later pass as
  // well.
  for (std::size_t i = 0; i < added; ++i) {
    days[base_index + i].open = static_cast<float>(raw_open[i] + cache.offset);
    days[base_index + i].close = static_cast<float>(raw_close[i] + cache.offset);
  }
  return find();
}

Engine::DayPath Engine::make_path(std::size_t s, Day d, bool with_extended) {
  const SeriesModel& m = model_.series[s];
  const Schedule& sch = schedules_[s];
  DayPath path;
  path.day = d;
  DayRecord rec, prev;
  {
    Cache& cache = *caches_[s];
    std::lock_guard lock(cache.mu);
    std::size_t i = ensure_base(s, cache, d);
    rec = cache.days[i];
    // For the first record, the previous day is the day itself.
    prev = i > 0 ? cache.days[i - 1] : rec;
  }
  path.prev_close = prev.close;
  path.open = rec.open;
  path.close = rec.close;
  path.volume = m.avg_volume * rec.volume_mult;
  // Sessions that open on the previous day use the around-the-clock weights, like continuous
  // markets.
  path.around_clock = sch.continuous() || sch.exchange().opens_previous_day;
  DaySchedule ds = sch.day(d);
  for (const auto& iv : ds.regular) add_minutes(iv, path.reg_start);
  session_weights(path.around_clock, path.reg_start, path.reg_weight, path.reg_root);
  double total = 0;
  for (double w : path.reg_weight) total += w;
  // Before pinning, the walk's variance over the session is sigma squared times the summed
  // weights, so this scale gives the unpinned path a spread of 0.9 daily sigmas.
  path.sigma_reg = total > 0 ? 0.9 * m.base.daily_sigma / std::sqrt(total) : 0;
  bridge(rng::hash(m.seed, tag_regular, static_cast<std::uint64_t>(d)), path.reg_weight, path.reg_root,
         path.open, path.close, path.sigma_reg, path.reg_value);
  if (with_extended && m.base.extended_hours) {
    DaySchedule dp = sch.day(sch.previous_trading_day(d));
    add_minutes({dp.close, dp.post_close}, path.ext_start);
    add_minutes({ds.pre_open, ds.open}, path.ext_start);
    // Extended minutes are weighted evenly. Their bridge runs from the previous close to this
    // day's open with 0.35 daily sigmas of spread.
    path.ext_weight.assign(path.ext_start.size(), 1.0);
    path.ext_root.assign(path.ext_start.size(), 1.0);
    double ext_total = static_cast<double>(path.ext_start.size());
    path.sigma_ext = ext_total > 0 ? 0.35 * m.base.daily_sigma / std::sqrt(ext_total) : 0;
    bridge(rng::hash(m.seed, tag_extended, static_cast<std::uint64_t>(d)), path.ext_weight, path.ext_root,
           path.prev_close, path.open, path.sigma_ext, path.ext_value);
  } else {
    // Keeps ext_value one entry longer than ext_start, as DayPath expects, holding the previous
    // close.
    path.ext_value.assign(1, path.prev_close);
  }
  return path;
}

double Engine::value_at(std::size_t s, Seconds t) {
  const SeriesModel& m = model_.series[s];
  const Schedule& sch = schedules_[s];
  if (!m.derived) {
    // A fresh Cursor is made on each call, so no hints carry over and every call builds a DayPath.
    Cursor cursor(*this, s);
    return cursor.value(t);
  }
  // A derived series holds still while its own market is shut.
  Day d = sch.current_day(t);
  DaySchedule ds = sch.day(d);
  bool extended = sch.extended_hours();
  Seconds at = t;
  // After the close the series holds at the close, or follows its after-hours until post_close.
  // Inside the regular day, a break between intervals holds the value from the end of the interval
  // before it.
  if (t >= ds.close) {
    at = extended ? std::min(t, ds.post_close) : ds.close;
  } else if (t >= ds.open) {
    for (std::size_t i = 0; i + 1 < ds.regular.size(); ++i)
      if (t >= ds.regular[i].end && t < ds.regular[i + 1].start) at = ds.regular[i].end;
  }
  double v = m.combo.constant;
  for (auto [base, coef] : m.combo.terms) {
    Cursor cursor(*this, base);
    v += coef * cursor.value(at);
  }
  return stored_precision(v);
}

double Engine::price_at(std::size_t series, Seconds t) { return to_price(series, value_at(series, t)); }

namespace {

// The high and low of one minute: its open and close widened by a small draw of the minute's own.
struct MinuteRange {
  double high;
  double low;
};

// A minute's reach is this share of its bridge step size, sigma times the root of its weight.
constexpr double wiggle_share = 0.35;
// Every minute's range extends at least this many reaches beyond its body.
constexpr double wiggle_floor = 0.2;
constexpr double max_step = 1.7320508075688772;  // the largest |step| two_steps gives

// For example, o 10, c 10.2, reach 0.1 and draws up 0.5, down -1 give high 10.27 and low 9.88.
MinuteRange minute_range(std::uint64_t h, double o, double c, double reach) {
  double up = 0, down = 0;
  rng::two_steps(h, up, down);
  return {std::max(o, c) + reach * (std::abs(up) + wiggle_floor),
          std::min(o, c) - reach * (std::abs(down) + wiggle_floor)};
}

}  // namespace

void Engine::stream_base(std::size_t s, Seconds from, Seconds to, Seconds now, bool with_extended,
                         std::vector<RawMinute>& out) {
  const SeriesModel& m = model_.series[s];
  const Schedule& sch = schedules_[s];
  // Clipping to now+1 keeps the minute that starts at now, the running one, and nothing later.
  to = std::min(to, now + 1);
  if (to <= from) return;
  bool extended = with_extended && m.base.extended_hours;
  Day d = sch.current_day(from);
  // With extended hours, an instant after the close belongs to the next trading day's path.
  if (extended && from >= sch.day(d).close) d = sch.next_trading_day(d);
  std::vector<double> cumulative;
  auto emit = [&](const DayPath& path, const std::vector<Seconds>& starts, const std::vector<double>& values,
                  const std::vector<double>& roots, double sigma, double segment_volume, bool regular,
                  std::uint64_t tag) {
    std::size_t n = starts.size();
    if (n == 0) return;
    // The seed comes from the series, the tag and the day, so each minute's draws do not depend on
    // the requested range.
    const std::uint64_t day_key = rng::hash(m.seed, tag, static_cast<std::uint64_t>(path.day));
    // The segment's volume is shared out by cumulative rounding, so that its minutes add up to the day's
    // volume exactly.
    cumulative.assign(n + 1, 0.0);
    double inverse = n > 1 ? 1.0 / static_cast<double>(n - 1) : 0.0;
    for (std::size_t k = 0; k < n; ++k) {
      double position = n > 1 ? static_cast<double>(k) * inverse : 0.5;
      // Each weight is scaled by 0.5 plus a uniform draw.
      double noise = 0.5 + rng::uniform(rng::mix(rng::hash(day_key, k)));
      cumulative[k + 1] = cumulative[k] + volume_weight(path.around_clock, starts[k], position) * noise;
    }
    double scale = cumulative[n] > 0 ? segment_volume / cumulative[n] : 0;
    for (std::size_t k = 0; k < n; ++k) {
      Seconds start = starts[k];
      // Minutes outside [from, to) have already fed the running sum above, so a minute's volume
      // does not depend on the range requested.
      if (start < from || start >= to) continue;
      RawMinute bar;
      bar.start = start;
      bar.regular = regular;
      double o = values[k];
      if (start + 60 > now) {  // the running minute
        // The running minute stays flat and has no volume until it completes.
        bar.open = bar.close = bar.high = bar.low = o;
        out.push_back(bar);
        continue;
      }
      double c = values[k + 1];
      // This is the same hash of day_key and k that compute_day uses for regular minutes, so the
      // daily high and low equal those of the regular minute bars.
      MinuteRange r = minute_range(rng::hash(day_key, k), o, c, sigma * roots[k] * wiggle_share);
      bar.open = o;
      bar.close = c;
      bar.high = r.high;
      bar.low = r.low;
      // Differences of floored running totals: scaled totals 0, 2.6, 5.1 and 7 give volumes 2, 3
      // and 2, which add up to the segment's 7.
      bar.volume = std::floor(scale * cumulative[k + 1]) - std::floor(scale * cumulative[k]);
      out.push_back(bar);
    }
  };
  // The guard limits the walk to 4000 trading days.
  for (int guard = 0; guard < 4000; ++guard) {
    // first is the earliest instant the day's path covers; once it reaches to, no later day can
    // contribute.
    Seconds first = extended ? sch.day(sch.previous_trading_day(d)).close : sch.day(d).open;
    if (first >= to) break;
    DayPath path = make_path(s, d, extended);
    if (extended)
      emit(path, path.ext_start, path.ext_value, path.ext_root, path.sigma_ext,
           std::floor(path.volume * 0.04), false, tag_wiggle + 1);
    emit(path, path.reg_start, path.reg_value, path.reg_root, path.sigma_reg, std::floor(path.volume), true,
         tag_wiggle);
    d = sch.next_trading_day(d);
  }
}

void Engine::stream_derived(std::size_t s, Seconds from, Seconds to, Seconds now, bool with_extended,
                            std::vector<RawMinute>& out) {
  const SeriesModel& m = model_.series[s];
  const Schedule& sch = schedules_[s];
  to = std::min(to, now + 1);
  if (to <= from) return;
  bool extended = with_extended && sch.extended_hours();
  bool around_clock = sch.continuous() || sch.exchange().opens_previous_day;
  // One Cursor per term. The minutes read them only at ascending instants, so each Cursor keeps
  // its DayPath from one minute to the next.
  std::vector<Cursor> cursors;
  for (auto [base, coef] : m.combo.terms) cursors.emplace_back(*this, base);
  auto combo = [&](Seconds t) {
    double v = m.combo.constant;
    for (std::size_t i = 0; i < cursors.size(); ++i) v += m.combo.terms[i].second * cursors[i].value(t);
    return stored_precision(v);
  };
  Day d = sch.current_day(from);
  if (extended && from >= sch.day(d).close) d = sch.next_trading_day(d);
  std::vector<Seconds> ext, reg;
  for (int guard = 0; guard < 4000; ++guard) {
    DaySchedule ds = sch.day(d);
    ext.clear();
    reg.clear();
    if (extended) {
      DaySchedule dp = sch.day(sch.previous_trading_day(d));
      add_minutes({dp.close, dp.post_close}, ext);
      add_minutes({ds.pre_open, ds.open}, ext);
    }
    for (const auto& iv : ds.regular) add_minutes(iv, reg);
    // A day with no extended or regular minutes is judged by its open.
    Seconds first = !ext.empty() ? ext.front() : !reg.empty() ? reg.front() : ds.open;
    if (first >= to) break;
    double day_volume = m.avg_volume * volume_multiplier(s, d);
    std::size_t n = reg.size();
    auto emit = [&](const std::vector<Seconds>& starts, bool regular) {
      double share = regular ? 1.0 : 0.04;
      // The per-minute scale divides by the regular minute count n, for extended minutes too. With
      // n 390 and a day volume of 1,000,000, the base for a regular minute is about 2,643 before
      // weight and noise.
      double volume_scale = day_volume * share / (static_cast<double>(std::max<std::size_t>(n, 1)) * 0.97);
      double open_value = 0;
      bool have_open = false;
      for (std::size_t k = 0; k < starts.size(); ++k) {
        Seconds start = starts[k];
        if (start < from || start >= to) continue;
        RawMinute bar;
        bar.start = start;
        bar.regular = regular;
        // Consecutive minutes share their boundary value.
        double o = have_open ? open_value : combo(start);
        // A running minute clears have_open, so nothing carries its unfinished value forward.
        if (start + 60 > now) {
          bar.open = bar.close = bar.high = bar.low = o;
          out.push_back(bar);
          have_open = false;
          continue;
        }
        double c = combo(start + 60);
        bool next_adjacent = k + 1 < starts.size() && starts[k + 1] == start + 60;
        open_value = c;
        // The close carries into the next minute's open only when that minute starts exactly at
        // this one's end; across a gap the open is recomputed.
        have_open = next_adjacent;
        std::uint64_t h =
            rng::hash(m.seed, tag_wiggle, static_cast<std::uint64_t>(d), static_cast<std::uint64_t>(start));
        // Derived ranges scale with the minute's own move, plus a small value-space floor so that
        // a flat minute still has a range.
        MinuteRange r = minute_range(h, o, c, 0.15 * std::abs(c - o) + 0.00003);
        bar.open = o;
        bar.close = c;
        bar.high = r.high;
        bar.low = r.low;
        double position = regular && n > 1 ? static_cast<double>(k) / static_cast<double>(n - 1) : 0.5;
        double noise = 0.5 + rng::uniform(rng::mix(h));
        bar.volume = std::floor(volume_scale * volume_weight(around_clock, start, position) * noise);
        out.push_back(bar);
      }
    };
    emit(ext, false);
    emit(reg, true);
    d = sch.next_trading_day(d);
  }
}

void Engine::stream(std::size_t s, Seconds from, Seconds to, Seconds now, bool with_extended,
                    std::vector<RawMinute>& out) {
  if (model_.series[s].derived)
    stream_derived(s, from, to, now, with_extended, out);
  else
    stream_base(s, from, to, now, with_extended, out);
}

std::vector<MinuteBar> Engine::minutes(std::size_t s, Seconds from, Seconds to, Seconds now) {
  std::vector<RawMinute> raw;
  // Extended minutes are included and converted to prices one by one; volumes pass through
  // unchanged.
  stream(s, from, to, now, true, raw);
  std::vector<MinuteBar> out;
  out.reserve(raw.size());
  for (const auto& r : raw)
    out.push_back({r.start, to_price(s, r.open), to_price(s, r.high), to_price(s, r.low),
                   to_price(s, r.close), r.volume, r.regular});
  return out;
}

std::vector<Bar> Engine::bars(std::size_t s, Seconds from, Seconds to, Seconds now, int step, bool extended) {
  std::vector<RawMinute> mins;
  stream(s, from, to, now, extended, mins);
  std::vector<Bar> out;
  for (const auto& m : mins) {
    if (!extended && !m.regular) continue;
    // Floors to the bucket start, also for negative instants: with step 300, start 610 gives 600
    // and start -10 gives -300.
    Seconds bucket = m.start - ((m.start % step) + step) % step;
    // Minutes arrive in time order, so a new bar opens whenever the bucket differs from the last
    // bar's.
    if (out.empty() || out.back().time != bucket) {
      out.push_back({bucket, m.open, m.high, m.low, m.close, m.volume});
    } else {
      Bar& b = out.back();
      b.high = std::max(b.high, m.high);
      b.low = std::min(b.low, m.low);
      b.close = m.close;
      b.volume += m.volume;
    }
  }
  // Aggregation happens in value space and converts at the end; the conversion keeps the order, so
  // high and low remain the extremes.
  for (auto& b : out) {
    b.open = to_price(s, b.open);
    b.high = to_price(s, b.high);
    b.low = to_price(s, b.low);
    b.close = to_price(s, b.close);
  }
  return out;
}

Engine::DayRecord Engine::compute_day(std::size_t s, Day d) {
  const Schedule& sch = schedules_[s];
  if (!model_.series[s].derived) {
    // The regular session's range straight from the day path: a first pass finds a high every minute's
    // range reaches at least, the second draws only the minutes that could go beyond it.
    DayPath path = make_path(s, d, false);
    const std::uint64_t day_key = rng::hash(model_.series[s].seed, tag_wiggle, static_cast<std::uint64_t>(d));
    std::size_t n = path.reg_start.size();
    DayRecord r;
    r.day = d;
    r.flags = known | has_stats;
    r.open = static_cast<float>(path.open);
    r.close = static_cast<float>(path.close);
    r.volume = static_cast<float>(std::floor(path.volume));
    double hi = std::max(path.open, path.close), lo = std::min(path.open, path.close);
    thread_local std::vector<double> reach;
    reach.resize(n);
    for (std::size_t k = 0; k < n; ++k) {
      reach[k] = path.sigma_reg * path.reg_root[k] * wiggle_share;
      double o = path.reg_value[k], c = path.reg_value[k + 1];
      // Every minute reaches at least wiggle_floor reaches beyond its body, so hi and lo are
      // extremes the true range is sure to attain.
      hi = std::max(hi, std::max(o, c) + reach[k] * wiggle_floor);
      lo = std::min(lo, std::min(o, c) - reach[k] * wiggle_floor);
    }
    double best_hi = hi, best_lo = lo;
    for (std::size_t k = 0; k < n; ++k) {
      double o = path.reg_value[k], c = path.reg_value[k + 1];
      // The farthest a minute can reach is max_step plus the floor. A minute that cannot beat the
      // current extremes is not drawn at all.
      double most = reach[k] * (max_step + wiggle_floor);
      if (std::max(o, c) + most <= best_hi && std::min(o, c) - most >= best_lo) continue;
      // This uses the same draw as stream_base's regular minutes, so the result matches the minute
      // bars.
      MinuteRange mr = minute_range(rng::hash(day_key, k), o, c, reach[k]);
      best_hi = std::max(best_hi, mr.high);
      best_lo = std::min(best_lo, mr.low);
    }
    r.high = static_cast<float>(best_hi);
    r.low = static_cast<float>(best_lo);
    return r;
  }
  DaySchedule ds = sch.day(d);
  std::vector<RawMinute> mins;
  // Half the largest Seconds makes every minute complete, so none comes back as a flat running
  // bar, and now+1 or start+60 cannot overflow.
  stream(s, ds.open, ds.close, std::numeric_limits<Seconds>::max() / 2, false, mins);
  DayRecord r;
  r.day = d;
  r.flags = known | has_stats;
  bool first = true;
  double hi = 0, lo = 0, vol = 0, o = 0, c = 0;
  for (const auto& m : mins) {
    if (!m.regular) continue;
    if (first) {
      o = m.open;
      hi = m.high;
      lo = m.low;
      first = false;
    }
    hi = std::max(hi, m.high);
    lo = std::min(lo, m.low);
    c = m.close;
    vol += m.volume;
  }
  if (first) {  // a session without minutes (cannot happen with the catalogue's hours)
    double v = value_at(s, ds.close);
    r.open = r.close = r.high = r.low = static_cast<float>(v);
    return r;
  }
  r.open = static_cast<float>(o);
  r.close = static_cast<float>(c);
  r.high = static_cast<float>(hi);
  r.low = static_cast<float>(lo);
  r.volume = static_cast<float>(vol);
  return r;
}

Engine::DayRecord Engine::record(std::size_t s, Day d) {
  Cache& cache = *caches_[s];
  const bool derived = model_.series[s].derived;
  {
    std::lock_guard lock(cache.mu);
    if (!derived) {
      std::size_t i = ensure_base(s, cache, d);
      // Base days already carry their anchors from the walk; only days with has_stats also have a
      // range and volume.
      if (cache.days[i].flags & has_stats) return cache.days[i];
    } else {
      auto it = std::lower_bound(cache.days.begin(), cache.days.end(), d,
                                 [](const DayRecord& r, Day day) { return r.day < day; });
      if (it != cache.days.end() && it->day == d) return *it;
    }
  }
  // Computed without the lock: for a base series, compute_day goes through make_path, which locks
  // this same mutex.
  DayRecord computed = compute_day(s, d);
  std::lock_guard lock(cache.mu);
  if (!derived) {
    // Looked up again after relocking. Another thread may have filled in the stats meanwhile, with
    // an equal result.
    std::size_t i = ensure_base(s, cache, d);
    DayRecord& r = cache.days[i];
    // The anchors stay authoritative; the minute pass adds the range and the volume.
    r.high = std::max({computed.high, r.open, r.close});
    r.low = std::min({computed.low, r.open, r.close});
    r.volume = computed.volume;
    r.flags |= has_stats;
    return r;
  }
  auto it = std::lower_bound(cache.days.begin(), cache.days.end(), d,
                             [](const DayRecord& r, Day day) { return r.day < day; });
  // If another thread inserted the day meanwhile, its record is kept and returned.
  if (it == cache.days.end() || it->day != d) it = cache.days.insert(it, computed);
  return *it;
}

double Engine::close_of(std::size_t s, Day day) {
  const Schedule& sch = schedules_[s];
  Day d = sch.on_or_before(day);
  // Base closes come from the walk alone, without the minute pass; derived closes need the full
  // day record.
  if (!model_.series[s].derived) {
    Cache& cache = *caches_[s];
    std::lock_guard lock(cache.mu);
    return to_price(s, cache.days[ensure_base(s, cache, d)].close);
  }
  return to_price(s, record(s, d).close);
}

std::vector<Engine::DayAnchor> Engine::anchors(std::size_t s, Day from, Day to, Seconds now) {
  const Schedule& sch = schedules_[s];
  std::vector<DayAnchor> out;
  if (model_.series[s].derived) {
    for (const Bar& b : daily(s, from, to, now))
      if (sch.day(day_of(b.time)).close <= now) out.push_back({day_of(b.time), b.open, b.close, b.volume});
    return out;
  }
  Cache& cache = *caches_[s];
  std::lock_guard lock(cache.mu);
  ensure_base(s, cache, to);
  auto it = std::lower_bound(cache.days.begin(), cache.days.end(), from,
                             [](const DayRecord& r, Day day) { return r.day < day; });
  for (; it != cache.days.end() && it->day <= to; ++it) {
    // Days are in order, so the first session not yet closed ends the list.
    if (sch.day(it->day).close > now) break;
    // The volume the minute stream shares out over the session (see stream_base).
    out.push_back({it->day, to_price(s, it->open), to_price(s, it->close),
                   std::floor(model_.series[s].avg_volume * it->volume_mult)});
  }
  return out;
}

std::vector<Bar> Engine::daily(std::size_t s, Day from, Day to, Seconds now) {
  const Schedule& sch = schedules_[s];
  std::vector<Bar> out;
  // Days start after the origin. Closed sessions come from the cached record, the running one from
  // its minutes so far, and the first session not yet open ends the list.
  for (Day d = std::max(from, model_.origin + 1); d <= to; ++d) {
    if (!sch.is_trading_day(d)) continue;
    DaySchedule ds = sch.day(d);
    if (ds.open > now) break;
    if (ds.close <= now) {
      DayRecord r = record(s, d);
      out.push_back({start_of(d), to_price(s, r.open), to_price(s, r.high), to_price(s, r.low),
                     to_price(s, r.close), std::floor(r.volume)});
      continue;
    }
    std::vector<RawMinute> mins;
    stream(s, ds.open, ds.close, now, false, mins);
    Bar bar{start_of(d), 0, 0, 0, 0, 0};
    bool first = true;
    for (const auto& m : mins) {
      if (!m.regular) continue;
      if (first) {
        bar.open = bar.high = bar.low = m.open;
        first = false;
      }
      bar.high = std::max(bar.high, m.high);
      bar.low = std::min(bar.low, m.low);
      bar.close = m.close;
      bar.volume += m.volume;
    }
    // A session that has opened but has no regular minute yet is left out.
    if (!first)
      out.push_back({bar.time, to_price(s, bar.open), to_price(s, bar.high), to_price(s, bar.low),
                     to_price(s, bar.close), bar.volume});
  }
  return out;
}

Snapshot Engine::snapshot(std::size_t s, Seconds now) {
  const Schedule& sch = schedules_[s];
  Snapshot snap;
  snap.day = sch.current_day(now);
  DaySchedule ds = sch.day(snap.day);
  snap.phase = sch.phase(now).phase;
  snap.price = price_at(s, now);
  snap.previous_close = close_of(s, sch.previous_trading_day(snap.day));
  // The start of the current minute, floored correctly also before the epoch.
  snap.updated = now - ((now % 60) + 60) % 60;
  std::vector<MinuteBar> mins = minutes(s, ds.pre_open, now + 1, now);
  bool any_regular = false, any = false;
  // Once a regular minute exists, open, high and low come from regular minutes only; before that
  // they come from the pre-market minutes.
  for (const auto& m : mins) any_regular = any_regular || m.regular;
  for (const auto& m : mins) {
    // Every non-regular minute since pre_open counts as extended volume, whether it falls before
    // or after the session.
    if (!m.regular) snap.extended_volume += m.volume;
    if (m.regular != any_regular) continue;
    if (!any) {
      snap.open = snap.high = snap.low = m.open;
      any = true;
    }
    snap.high = std::max(snap.high, m.high);
    snap.low = std::min(snap.low, m.low);
    if (m.regular) snap.volume += m.volume;
  }
  if (!any) snap.open = snap.high = snap.low = snap.price;
  snap.regular_started = any_regular;
  if (ds.close <= now) {
    // A finished session reads like its daily bar, which is kept rounded to the stored precision.
    DayRecord r = record(s, snap.day);
    snap.open = to_price(s, r.open);
    snap.high = to_price(s, r.high);
    snap.low = to_price(s, r.low);
    snap.volume = std::floor(r.volume);
  }
  // Outside the regular session the price of an instrument with pre- and after-hours trading is the last
  // print of those sessions, also overnight and over the weekend.
  bool trades_extended =
      model_.series[s].derived ? sch.extended_hours() : model_.series[s].base.extended_hours;
  snap.extended = trades_extended && snap.phase != Phase::open && (!any_regular || now >= ds.close);
  return snap;
}

}  // namespace vexa::server::market
