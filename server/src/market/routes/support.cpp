#include "market/routes/support.hpp"

#include <charconv>

namespace vexa::server::market::routes {

http::Response ok(const Json& body) { return http::json_response(200, body); }

http::Response bad_request(const http::Request& request, std::string_view en, std::string_view es) {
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

std::optional<double> number(const http::Request& request, std::string_view name) {
  std::string text = query(request, name);
  if (text.empty()) return std::nullopt;
  double v = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc{} || ptr != text.data() + text.size()) return std::nullopt;
  return v;
}

long clamped(const http::Request& request, std::string_view name, long fallback, long low, long high) {
  std::string text = query(request, name);
  long value = fallback;
  if (!text.empty()) {
    double parsed = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (ec == std::errc{} && ptr == text.data() + text.size()) value = static_cast<long>(parsed);
  }
  return std::clamp(value, low, high);
}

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
