#pragma once

#include <functional>
#include <string>

#include "http/router.hpp"
#include "market/sim/service.hpp"

// How the market route files hand their handlers to the router (with or without the guard).
namespace vexa::server::market::routes {

using Registrar = std::function<void(std::string method, std::string pattern, http::Handler handler)>;

void add_quote_routes(Registrar& add, MarketService& market);
void add_calendar_routes(Registrar& add_open, MarketService& market);
void add_detail_routes(Registrar& add, MarketService& market);
void add_movers_routes(Registrar& add, MarketService& market);
void add_dashboard_routes(Registrar& add, MarketService& market);
void add_flow_routes(Registrar& add, MarketService& market);
void add_news_routes(Registrar& add, Registrar& add_open, MarketService& market);

}  // namespace vexa::server::market::routes
