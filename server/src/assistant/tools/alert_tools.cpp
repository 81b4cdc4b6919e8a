/*
 * Registers create_price_alert, which validates the symbol and level and resolves the symbol
 * against the market. It picks the alert's direction from the current rounded price and files the
 * alert with the PriceAlertDesk in the caller's language. The label shows the symbol when one is
 * given. Validation failures return an error text in Spanish or English, and errors from the desk
 * pass through unchanged. On success the answer is the stored alert together with the price used
 * to choose the direction.
 */
#include "assistant/tools/alert_tools.hpp"

#include <cmath>

#include "market/data/format.hpp"

namespace vexa::server::assistant {

void add_alert_tools(ToolRegistry& tools, market::MarketService& market, PriceAlertDesk& desk) {
  tools.add(Tool{
      "create_price_alert",
      "Set a price alert for the user: they are notified when the symbol reaches the level (from below or from "
      "above, whichever side the price is on now).",
      object_schema({{"symbol", string_param("Ticker or pair, e.g. AAPL, BTC-USD")},
                     {"level", Json{{"type", "number"}, {"description", "The price to alert at"}}},
                     {"note", string_param("Optional note shown with the alert")}},
                    {"symbol", "level"}),
      [](const Json& args) {
        std::string label = "Setting price alert";
        if (auto it = args.find("symbol"); it != args.end() && it->is_string())
          label += " \u00b7 " + it->get<std::string>();
        return label;
      },
      [&market, &desk](const Json& args, const ToolContext& context) -> util::Result<Json> {
        bool es = context.lang == text::Lang::es;
        auto symbol_arg = args.find("symbol");
        auto level_arg = args.find("level");
        if (symbol_arg == args.end() || !symbol_arg->is_string())
          return util::Error{es ? "Falta el símbolo de la alerta" : "The alert needs a symbol"};
        // The level must be a finite number above 0 and at most 1e9; strings, NaN, infinity, zero
        // and negatives are all rejected with the same message.
        if (level_arg == args.end() || !level_arg->is_number() || !std::isfinite(level_arg->get<double>()) ||
            level_arg->get<double>() <= 0 || level_arg->get<double>() > 1e9)
          return util::Error{es ? "El nivel de la alerta debe ser un precio mayor que 0"
                                : "The alert level must be a price above 0"};
        const market::Instrument* in = market.resolve(symbol_arg->get<std::string>());
        if (!in)
          return util::Error{(es ? "No conozco el símbolo " : "I don't know the symbol ") +
                             symbol_arg->get<std::string>()};
        double level = level_arg->get<double>();
        // The quote is rounded the same way the app displays prices, so the direction matches the
        // figure the user sees.
        double price = market::format::price(market.quote(*in, market.now()).snap.price);
        NewPriceAlert alert{context.user_id, in->symbol, std::string(market::class_name(in->asset_class)),
                            level >= price ? "ABOVE" : "BELOW", level, std::nullopt};
        // An empty or non-string note is left unset rather than stored as blank.
        if (auto it = args.find("note"); it != args.end() && it->is_string() && !it->get<std::string>().empty())
          alert.note = it->get<std::string>();
        auto filed = desk.file(alert, context.lang);
        if (!filed) return filed.error();
        return Json{{"alert", *filed}, {"currentPrice", price}};
      }});
}

}  // namespace vexa::server::assistant
