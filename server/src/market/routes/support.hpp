#pragma once

#include <nlohmann/json.hpp>
#include <initializer_list>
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
// Numbers and times go through the shared checked parsers (http::QueryReader). A value that is present but
// not a number in range, or not a time in the calendar window, throws http::RefusedParameter: the caller
// hears 400 naming the parameter and its range.
// A whole number in [low, high]; `fallback` when absent.
long whole(const http::Request& request, std::string_view name, long fallback, long low, long high);
// A size the backend contract documents as clamped (the crypto heatmap, the options-flow widgets): a whole
// number beyond [low, high] gets the nearest bound instead of a refusal.
long clamped(const http::Request& request, std::string_view name, long fallback, long low, long high);
// A finite number in [low, high]; nothing when absent.
std::optional<double> decimal(const http::Request& request, std::string_view name, double low, double high);
// Checks that each of these parameters, when present, is a time inside the calendar window.
void check_times(const http::Request& request, std::initializer_list<std::string_view> names);
// Comma-separated values, trimmed, empty ones dropped.
std::vector<std::string> list(std::string_view text);

}  // namespace vexa::server::market::routes
