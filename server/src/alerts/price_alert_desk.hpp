#pragma once

#include "alerts/alert_store.hpp"
#include "assistant/tools/alert_tools.hpp"
#include "util/clock.hpp"

namespace vexa::server::alerts {

// The assistant's way to file price alerts into the alert store, with the store's refusals worded for the
// person asking.
class PriceAlertDesk final : public assistant::PriceAlertDesk {
 public:
  PriceAlertDesk(AlertStore& store, util::Clock market_clock) : store_(store), clock_(std::move(market_clock)) {}
  util::Result<nlohmann::json> file(const assistant::NewPriceAlert& alert, text::Lang lang) override;

 private:
  AlertStore& store_;
  util::Clock clock_;
};

}  // namespace vexa::server::alerts
