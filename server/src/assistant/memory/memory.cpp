/*
 * Checks facts that arrive as JSON and turns stored facts into JSON. `Memory` links chat messages
 * to the fact store: the extractor finds the statements, and the store keeps them under the
 * per-user limit.
 */
#include "assistant/memory/memory.hpp"

#include <algorithm>
#include <array>
#include <cctype>

#include "util/clock.hpp"

namespace vexa::server::assistant::memory {
namespace {

// The six kinds of fact that the extractor produces and that imports may use.
constexpr std::array<std::string_view, 6> types = {"position", "goal",     "preference",
                                                   "opinion",  "decision", "context"};

// The lead byte gives the length of the sequence, and every following byte must have the form
// 10xxxxxx. For example, C3 A9 ("é") passes, and a sequence cut off by the end of the string
// fails.
bool valid_utf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    std::size_t n = c < 0x80 ? 1 : c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (std::size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

// A symbol must be a string of 1 to 20 bytes using letters, digits and ". - ^ = /", and it is
// returned upper-cased. For example, "brk.b" becomes "BRK.B".
std::optional<std::string> read_symbol(const nlohmann::json& j) {
  if (!j.is_string()) return std::nullopt;
  std::string s = j.get<std::string>();
  if (s.empty() || s.size() > 20) return std::nullopt;
  for (char& c : s) {
    bool ok = std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '^' || c == '=' ||
              c == '/';
    if (!ok) return std::nullopt;
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return s;
}

}  // namespace

// An exact, case-sensitive match against the six kinds.
bool known_type(std::string_view type) { return std::find(types.begin(), types.end(), type) != types.end(); }

// One unusable part rejects the whole item. The content must hold some non-blank text, be at most
// 2000 bytes (measured before trimming) and be valid UTF-8. The symbols may be absent or null;
// otherwise they must form an array of at most 20.
std::optional<NewFact> read_fact(const nlohmann::json& item) {
  if (!item.is_object()) return std::nullopt;
  auto type = item.find("type");
  auto content = item.find("content");
  if (type == item.end() || !type->is_string() || !known_type(type->get<std::string>())) return std::nullopt;
  if (content == item.end() || !content->is_string()) return std::nullopt;
  NewFact fact{type->get<std::string>(), content->get<std::string>(), {}};
  auto first = fact.content.find_first_not_of(" \t\r\n");
  if (first == std::string::npos || fact.content.size() > 2000 || !valid_utf8(fact.content))
    return std::nullopt;
  // Stores the content with blanks removed from both ends.
  fact.content = fact.content.substr(first, fact.content.find_last_not_of(" \t\r\n") - first + 1);
  auto symbols = item.find("symbols");
  if (symbols != item.end() && !symbols->is_null()) {
    if (!symbols->is_array() || symbols->size() > 20) return std::nullopt;
    for (const auto& s : *symbols) {
      auto symbol = read_symbol(s);
      if (!symbol) return std::nullopt;
      // Duplicates are removed after upper-casing, so ["aapl", "AAPL"] becomes ["AAPL"].
      if (std::find(fact.symbols.begin(), fact.symbols.end(), *symbol) == fact.symbols.end())
        fact.symbols.push_back(*symbol);
    }
  }
  return fact;
}

// `recordedAt` is the stored timestamp written in ISO 8601.
nlohmann::json to_json(const MemoryFact& fact) {
  return {{"id", fact.id},
          {"type", fact.type},
          {"content", fact.content},
          {"symbols", fact.symbols},
          {"recordedAt", util::iso8601(fact.recorded_at)}};
}

// Returns only the facts newly stored. Duplicates and facts over the limit are left out silently,
// and when nothing is extracted the store is not touched.
std::vector<MemoryFact> Memory::remember_from_message(const std::string& user_id,
                                                      const std::string& message) {
  std::vector<NewFact> facts;
  for (auto& f : extract_facts(message, is_symbol_))
    facts.push_back({std::move(f.type), std::move(f.content), std::move(f.symbols)});
  if (facts.empty()) return {};
  return store_.add(user_id, facts, clock_(), limit_, false).stored;
}

}  // namespace vexa::server::assistant::memory
