/*
 * Shared helpers for market route handlers: JSON and error responses with English and Spanish
 * text, symbol lookup that tries the preferred class first, and query-parameter readers. Each
 * numeric or time reader builds a fresh QueryReader, reads its values and calls require_ok before
 * returning.
 */
#include "market/routes/support.hpp"

#include "http/query.hpp"

namespace vexa::server::market::routes {

http::Response ok(const Json& body) { return http::json_response(200, body); }

http::Response bad_request(const http::Request& request, std::string_view en, std::string_view es) {
  // The error code string is fixed, and the message carries both languages for the response to
  // choose from.
  return http::error_response(request, 400, "bad_request", text::Text{en, es});
}

http::Response unknown_symbol(const http::Request& request, std::string_view symbol) {
  std::string en = "Unknown symbol: " + std::string(symbol);
  std::string es = "Símbolo desconocido: " + std::string(symbol);
  return http::error_response(request, 404, "unknown_symbol", text::Text{en, es});
}

http::Response missing(const http::Request& request, std::string_view parameter) {
  std::string en = "Missing parameter: " + std::string(parameter);
  std::string es = "Falta el parámetro: " + std::string(parameter);
  return http::error_response(request, 400, "missing_parameter", text::Text{en, es});
}

const Instrument* lookup(MarketService& market, std::string_view text,
                         std::optional<AssetClass> asset_class) {
  if (const Instrument* in = market.resolve(text, asset_class)) return in;
  return market.resolve(text);
}

std::string query(const http::Request& request, std::string_view name) {
  return request.query_param(name).value_or(std::string{});
}

// The value comes from integer with the given fallback and bounds, and is checked by require_ok
// before it is returned.
long whole(const http::Request& request, std::string_view name, long fallback, long low, long high) {
  http::QueryReader reader(request);
  long value = static_cast<long>(reader.integer(name, fallback, low, high));
  reader.require_ok();
  return value;
}

// This is the same as whole, except that it reads through clamped_integer.
long clamped(const http::Request& request, std::string_view name, long fallback, long low, long high) {
  http::QueryReader reader(request);
  long value = static_cast<long>(reader.clamped_integer(name, fallback, low, high));
  reader.require_ok();
  return value;
}

std::optional<double> decimal(const http::Request& request, std::string_view name, double low, double high) {
  http::QueryReader reader(request);
  auto value = reader.decimal(name, low, high);
  reader.require_ok();
  return value;
}

// The times are read only for validation and their values are discarded; the route reads them
// again itself.
void check_times(const http::Request& request, std::initializer_list<std::string_view> names) {
  http::QueryReader reader(request);
  for (auto name : names) reader.time(name);
  reader.require_ok();
}

// Splits on commas, trims only spaces (not tabs) from each part and drops empty parts. For
// example, " a, ,b," gives {"a", "b"}, and an empty text gives an empty vector.
std::vector<std::string> list(std::string_view text) {
  std::vector<std::string> out;
  while (true) {
    auto comma = text.find(',');
    std::string_view part = text.substr(0, comma);
    while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
    while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
    if (!part.empty()) out.emplace_back(part);
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return out;
}

}  // namespace vexa::server::market::routes
