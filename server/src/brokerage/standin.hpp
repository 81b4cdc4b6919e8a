#pragma once

#include <string>
#include <vector>

// The simulated broker the local stand-in of the aggregation service links: the same two accounts and
// positions for everyone, valued by the simulated market when they are read.
namespace vexa::server::brokerage {

struct StandinAccount {
  std::string suffix;  // the account id is the connection id + "-" + suffix
  std::string broker_name;
  std::string name;
  std::string type;
};

struct StandinPosition {
  std::string account_suffix;
  std::string symbol;     // as the catalogue spells it
  std::string quantity;   // decimal text
  std::string cost;       // average cost per unit, decimal text
};

inline constexpr const char* standin_broker = "Simulated Brokerage";

const std::vector<StandinAccount>& standin_accounts();
const std::vector<StandinPosition>& standin_positions();

}  // namespace vexa::server::brokerage
