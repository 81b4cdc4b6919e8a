#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "market/catalogue/catalogue.hpp"

namespace vexa::server::market {

// Finds instruments by symbol, name (English or Spanish, accents ignored) and the short names people type
// ("SPX", "bitcoin", "oro"). Best matches first; ties go to the larger company or coin.
std::vector<const Instrument*> search_instruments(const Catalogue& catalogue, std::string_view query,
                                                  std::optional<AssetClass> asset_class, std::size_t limit);

// The alias table: what a person may type for an instrument, upper case.
std::optional<std::string> alias_target(std::string_view upper_text);

// Lower case without accents ("Telefónica" -> "telefonica").
std::string fold(std::string_view text);

}  // namespace vexa::server::market
