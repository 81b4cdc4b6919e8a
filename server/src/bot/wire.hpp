#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "bot/bot_store.hpp"
#include "market/time/civil_time.hpp"

// The bot records as the dashboard reads them.
namespace vexa::server::bot {

nlohmann::json summary_json(const BotPortfolio& p, double nav, double ytd_return_pct);
nlohmann::json position_json(const BotTrade& open, double price, double nav, market::Seconds now);
nlohmann::json trade_json(const BotTrade& t);

// The cursor of the page after `last`, and back. Opaque to callers; anything this server did not write
// reads as nothing.
std::string cursor_after(const BotTrade& last);
std::optional<TradePosition> read_cursor(std::string_view cursor);

}  // namespace vexa::server::bot
