#pragma once

#include <optional>
#include <string>

#include "assistant/tools/registry.hpp"
#include "market/sim/service.hpp"

namespace vexa::server::assistant {

// A price alert the assistant files for the person it is answering.
struct NewPriceAlert {
  std::string user_id;
  std::string symbol;      // the catalogue's spelling
  std::string asset_type;  // STOCK, CRYPTO, FOREX or COMMODITY
  std::string condition;   // ABOVE or BELOW
  double threshold = 0;
  std::optional<std::string> note;
};

// Where price alerts are kept and checked. The answer is the stored alert as the app lists it, or a text for
// the person (in `lang`) saying why none was made: guests keep no alerts, and each account a bounded number.
class PriceAlertDesk {
 public:
  virtual ~PriceAlertDesk() = default;
  virtual util::Result<Json> file(const NewPriceAlert& alert, text::Lang lang) = 0;
};

// create_price_alert: an alert when a symbol reaches a price, ABOVE when the price is below that level now,
// BELOW when it is above.
void add_alert_tools(ToolRegistry& tools, market::MarketService& market, PriceAlertDesk& desk);

}  // namespace vexa::server::assistant
