#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "http/json.hpp"
#include "http/message.hpp"
#include "market/catalogue/catalogue.hpp"
#include "market/sim/service.hpp"

// Small pieces the market handlers share: reading parameters and answering errors in both languages.
namespace vexa::server::market::routes {

using Json = nlohmann::json;

http::Response ok(const Json& body);
// 400 with a message naming the parameter.
http::Response bad_request(const http::Request& request, std::string_view en, std::string_view es);
// 404 for a symbol the catalogue does not hold.
http::Response unknown_symbol(const http::Request& request, std::string_view symbol);
http::Response missing(const http::Request& request, std::string_view parameter);

// The instrument a person named, preferring the given class; nothing when the catalogue does not hold it.
const Instrument* lookup(MarketService& market, std::string_view text, std::optional<AssetClass> asset_class);

std::string query(const http::Request& request, std::string_view name);
// A number; nothing when absent or unreadable.
std::optional<double> number(const http::Request& request, std::string_view name);
// A whole number in [low, high]; `fallback` when absent or unreadable.
long clamped(const http::Request& request, std::string_view name, long fallback, long low, long high);
// Comma-separated values, trimmed, empty ones dropped.
std::vector<std::string> list(std::string_view text);

}  // namespace vexa::server::market::routes
