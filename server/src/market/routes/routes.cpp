/*
 * Registers every market route group on the same table in a fixed order, giving each group the
 * same market service; this function adds no handler itself.
 */
#include "market/routes/routes.hpp"

#include "market/routes/parts.hpp"

namespace vexa::server::market {

void add_routes(api::RouteTable& routes, MarketService& market) {
  routes::add_quote_routes(routes, market);
  routes::add_calendar_routes(routes, market);
  routes::add_detail_routes(routes, market);
  routes::add_movers_routes(routes, market);
  routes::add_dashboard_routes(routes, market);
  routes::add_flow_routes(routes, market);
  routes::add_news_routes(routes, market);
}

}  // namespace vexa::server::market
