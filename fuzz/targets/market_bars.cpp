// Time windows and bar counts of the chart endpoints, over the simulated market on a fixed clock: a window
// read from any start and end text ends after it starts, and the bars answered for it are never more than the
// maximum, in time order, one per period, with their low and high around the open and the close.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "check.hpp"
#include "market/data/bars.hpp"
#include "market/sim/service.hpp"

namespace {

namespace market = vexa::server::market;
namespace bars = market::bars;

market::MarketService& service() {
  static const auto instance = [] {
    auto clock = market::parse_clock("fixed:2026-12-15T15:30:00Z");
    auto created = market::MarketService::create(*clock);
    FUZZ_CHECK(created.ok(), "the market starts");
    return std::move(*created);
  }();
  return *instance;
}

std::string moment(FuzzedDataProvider& in) {
  switch (in.ConsumeIntegralInRange(0, 4)) {
    case 0:
      return "";
    case 1:
      return std::to_string(in.ConsumeIntegral<std::int64_t>());
    case 2:
      return std::to_string(in.ConsumeIntegralInRange<std::int64_t>(1'500'000'000, 1'900'000'000));
    case 3:
      return in.PickValueInArray(
          {"2026-12-14", "2026-12-01", "2025-01-01", "2026-12-15T14:00:00Z", "1970-01-01", "9999-12-31"});
    default:
      return in.ConsumeRandomLengthString(32);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  auto& m = service();
  const market::Seconds now = m.now();
  const market::Instrument* instrument =
      m.resolve(in.PickValueInArray({"AAPL", "BTC", "EURUSD", "GC", "SAP.XETRA", "0700.HK"}));
  if (!instrument) return 0;
  auto resolution = bars::parse_resolution(
      in.ConsumeBool() ? std::string(in.PickValueInArray(
                             {"1Min", "5Min", "15Min", "1Hour", "4Hour", "1Day", "1Week", "hourly"}))
                       : in.ConsumeRandomLengthString(8));
  if (!resolution) return 0;

  auto window = in.ConsumeBool() ? bars::range_window(m, *instrument, in.ConsumeRandomLengthString(4), now)
                                 : bars::date_window(moment(in), moment(in), now);
  if (!window) return 0;
  FUZZ_CHECK(window->from < window->to, "a window ends after it starts");

  auto answer = bars::fetch(m, *instrument, *resolution, *window, now);
  if (!answer) return 0;
  FUZZ_CHECK(answer->size() <= bars::max_bars, "never more bars than the maximum");
  for (std::size_t i = 0; i < answer->size(); ++i) {
    const market::Bar& bar = (*answer)[i];
    if (i > 0) FUZZ_CHECK((*answer)[i - 1].time < bar.time, "bars are in time order, one per period");
    FUZZ_CHECK(bar.time <= now, "no bar starts after now");
    FUZZ_CHECK(bar.low <= bar.open && bar.open <= bar.high && bar.low <= bar.close && bar.close <= bar.high,
               "a bar's low and high hold its open and close");
  }
  return 0;
}
