/*
 * Splits a raw question into an optional first context line, an optional trailing persona tag, and
 * the query left between them. The context line is taken only when the text starts with one of two
 * prefixes and its first line ends with "]". The persona tag is the last "[Persona:" whose
 * remaining text ends with "]".
 */
#include "assistant/answerer/question_text.hpp"

#include <cctype>

namespace vexa::server::assistant {
namespace {

// Returns a narrower view into the same buffer; nothing is copied.
std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// "AAPL (STOCK) and BTC-USD (CRYPTO)" → AAPL, BTC-USD
std::vector<std::string> context_symbols(std::string_view list) {
  std::vector<std::string> out;
  while (!list.empty()) {
    // Each part between " and " separators is trimmed and cut at " (". A part that still holds a
    // space is dropped, so a name like "Apple Inc" never becomes a symbol.
    std::size_t and_at = list.find(" and ");
    std::string_view part = trim(list.substr(0, and_at));
    if (auto paren = part.find(" ("); paren != std::string_view::npos) part = trim(part.substr(0, paren));
    if (!part.empty() && part.find(' ') == std::string_view::npos) out.emplace_back(part);
    if (and_at == std::string_view::npos) break;
    // The 5 skips the length of " and ".
    list.remove_prefix(and_at + 5);
  }
  return out;
}

}  // namespace

QuestionText parse_question_text(std::string_view raw) {
  QuestionText out;
  std::string_view rest = trim(raw);
  if (rest.starts_with("[Context:") || rest.starts_with("[Compare assets:")) {
    std::size_t end_line = rest.find('\n');
    std::string_view line = trim(rest.substr(0, end_line));
    // When the first line does not end with "]", nothing is removed and the whole text stays in
    // the query.
    if (line.ends_with("]")) {
      std::size_t colon = line.find(':');
      // The text between the first colon and the closing bracket: "[Context: AAPL (STOCK)]" gives
      // " AAPL (STOCK)".
      out.symbols = context_symbols(line.substr(colon + 1, line.size() - colon - 2));
      // A context line with no newline after it leaves an empty query.
      rest = end_line == std::string_view::npos ? std::string_view{} : trim(rest.substr(end_line + 1));
    }
  }
  std::size_t persona_at = rest.rfind("[Persona:");
  if (persona_at != std::string_view::npos && trim(rest.substr(persona_at)).ends_with("]")) {
    // The 9 skips "[Persona:"; the remove_suffix below drops the "]".
    std::string_view inner = trim(rest.substr(persona_at + 9));
    inner.remove_suffix(1);
    std::size_t end_word = 0;
    while (end_word < inner.size() && (std::isalpha(static_cast<unsigned char>(inner[end_word])) != 0)) ++end_word;
    std::string word(inner.substr(0, end_word));
    for (auto& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (word == "analyst" || word == "trader" || word == "pm") out.persona = word;
    rest = trim(rest.substr(0, persona_at));
  }
  out.query = std::string(rest);
  return out;
}

}  // namespace vexa::server::assistant
