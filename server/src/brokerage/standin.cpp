/*
 * Holds the simulated broker's fixed accounts and positions as function-local statics. They are
 * built once on the first call and returned by reference for the rest of the program. Every
 * position's account suffix names one of the two accounts.
 */
#include "brokerage/standin.hpp"

namespace vexa::server::brokerage {

const std::vector<StandinAccount>& standin_accounts() {
  static const std::vector<StandinAccount> accounts = {
      {"individual", "Simulated Brokerage", "Individual Brokerage", "brokerage"},
      {"crypto", "Simulated Exchange", "Crypto Wallet", "crypto"},
  };
  return accounts;
}

const std::vector<StandinPosition>& standin_positions() {
  static const std::vector<StandinPosition> positions = {
      {"individual", "AAPL", "12", "142.5"},
      {"individual", "MSFT", "8", "310.25"},
      {"individual", "SPY", "5", "430"},
      {"crypto", "BTC-USD", "0.15", "41000"},
      {"crypto", "ETH-USD", "2", "2450.75"},
  };
  return positions;
}

}  // namespace vexa::server::brokerage
