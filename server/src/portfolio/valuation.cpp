/*
 * Values one position at a price. For example, quantity 2, cost 10 and price 12.5 give value
 * 25.00, cost 20.00, profit 5.00 and a profit percent of 25.
 */
#include "portfolio/valuation.hpp"

namespace vexa::server::portfolio {

PositionFigures value_position(Decimal quantity, Decimal avg_cost, Decimal price) {
  PositionFigures f;
  f.market_value = (quantity * price).rounded(2);
  f.cost = (quantity * avg_cost).rounded(2);
  f.unrealized_pl = f.market_value - f.cost;
  if (f.cost > Decimal()) f.unrealized_pl_percent = Decimal::divide(f.unrealized_pl, f.cost).to_double() * 100;
  return f;
}

}  // namespace vexa::server::portfolio
