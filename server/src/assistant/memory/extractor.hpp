#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Finds the facts a user states about themselves in a chat message ("I hold 50 AAPL", "prefiero acciones
// con dividendo", "remember that I retire in 2040"), in English and Spanish. Pure: no storage, no market;
// which words are tickers is asked of `is_symbol`.
namespace vexa::server::assistant::memory {

struct ExtractedFact {
  std::string type;  // position, goal, preference, opinion, decision or context
  std::string content;
  std::vector<std::string> symbols;  // upper case, in order of mention
};

using SymbolCheck = std::function<bool(std::string_view upper)>;

std::vector<ExtractedFact> extract_facts(std::string_view message, const SymbolCheck& is_symbol);

// The form under which two statements of the same fact compare equal: type, then the content folded to
// lower case with blanks collapsed and closing punctuation dropped.
std::string fact_key(std::string_view type, std::string_view content);

}  // namespace vexa::server::assistant::memory
