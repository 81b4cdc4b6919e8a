#include "market/routes/routes.hpp"

#include "market/routes/routes_internal.hpp"

namespace vexa::server::market {

void register_market_routes(http::Router& router, MarketService& market, RouteGuard guard) {
  routes::Registrar guarded = [&router, guard](std::string method, std::string pattern,
                                               http::Handler handler) {
    if (!guard) {
      router.add(std::move(method), std::move(pattern), std::move(handler));
      return;
    }
    router.add(std::move(method), std::move(pattern),
               [guard, handler = std::move(handler)](http::Request& request) {
                 if (auto refused = guard(request)) return std::move(*refused);
                 return handler(request);
               });
  };
  routes::Registrar open = [&router](std::string method, std::string pattern, http::Handler handler) {
    router.add(std::move(method), std::move(pattern), std::move(handler));
  };
  routes::add_quote_routes(guarded, market);
  routes::add_calendar_routes(open, market);
  routes::add_detail_routes(guarded, market);
  routes::add_movers_routes(guarded, market);
  routes::add_dashboard_routes(guarded, market);
  routes::add_flow_routes(guarded, market);
  routes::add_news_routes(guarded, open, market);
}

}  // namespace vexa::server::market
