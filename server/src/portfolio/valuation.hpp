#pragma once

#include "portfolio/decimal.hpp"

// A position's figures at one price: what the holdings answer carries. Money is rounded to cents once, at
// the value and the cost, and the profit is their difference, so value - profit is the cost to the cent.
namespace vexa::server::portfolio {

struct PositionFigures {
  Decimal market_value;   // quantity x price, to the cent
  Decimal cost;           // quantity x average cost, to the cent
  Decimal unrealized_pl;  // market_value - cost
  double unrealized_pl_percent = 0;  // of the cost; 0 without a cost
};

PositionFigures value_position(Decimal quantity, Decimal avg_cost, Decimal price);

}  // namespace vexa::server::portfolio
