/*
 * Turns a chat message into facts the user states about themselves, without touching storage. The
 * message is cut into sentences, and questions are skipped. A leading "remember that" is removed
 * and noted. Tickers are found with the caller's `is_symbol` check. The sentence is lower-cased,
 * padded, and matched against English and Spanish phrase lists, and the first list that matches
 * gives the fact's type. Facts repeated within one message are dropped by `fact_key`, the same key
 * the store uses to reject duplicates across messages.
 */
#include "assistant/memory/extractor.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <regex>

namespace vexa::server::assistant::memory {
namespace {

// Lowers one byte at a time. In the default C locale only A–Z change, so the Spanish phrases below
// match accented letters only as the user typed them.
std::string ascii_lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Only space, tab, CR and LF count as blank. The result is a view into the same storage.
std::string_view trim(std::string_view s) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// Sentences with their closing mark kept (a question is not a statement). A full stop inside a word
// ("BRK.B", "1.5") does not end a sentence.
std::vector<std::string_view> sentences(std::string_view text) {
  // Each piece returned is a view into `text`, so the caller's message must stay alive while the
  // pieces are used.
  std::vector<std::string_view> out;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    bool end = c == '\n' || c == ';' || c == '!' || c == '?' ||
               (c == '.' && (i + 1 == text.size() || text[i + 1] == ' ' || text[i + 1] == '\n'));
    if (!end) continue;
    // The slice runs through index i, so it keeps its closing mark.
    auto s = trim(text.substr(start, i + 1 - start));
    if (!s.empty()) out.push_back(s);
    start = i + 1;
  }
  // Trailing text with no closing mark is still a sentence.
  auto rest = trim(text.substr(start));
  if (!rest.empty()) out.push_back(rest);
  return out;
}

// Words that look like tickers in chat but are almost never meant as one.
constexpr std::array<std::string_view, 30> not_tickers = {
    "I",   "A",    "AI",   "CEO", "CFO",  "ETF", "IPO", "USA",  "US",  "EU",
    "UK",  "GDP",  "CPI",  "FED", "FOMC", "EPS", "PE",  "YTD",  "ATH", "OK",
    "IRA", "ROTH", "TFSA", "ISA", "SEC",  "IMO", "FYI", "TLDR", "YO",  "NO"};

// Scans tokens made of letters, digits, '.', '-', '^' and '='. It returns each accepted symbol
// once, upper-cased, in the order of its first mention.
std::vector<std::string> find_symbols(std::string_view sentence, const SymbolCheck& is_symbol) {
  std::vector<std::string> found;
  std::size_t i = 0;
  auto token_char = [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '^' || c == '=';
  };
  while (i < sentence.size()) {
    bool dollar = sentence[i] == '$';
    std::size_t start = dollar ? i + 1 : i;
    std::size_t end = start;
    while (end < sentence.size() && token_char(sentence[end])) ++end;
    // When no token starts here, the loop steps past this character, and past a '$' that came
    // before it.
    if (end == start) {
      i = end + 1;
      continue;
    }
    std::string_view token = sentence.substr(start, end - start);
    while (!token.empty() && (token.back() == '.' || token.back() == '-')) token.remove_suffix(1);
    i = end;
    // A token must be 1 to 12 characters long and start with a letter or '^' (as in "^GSPC"), so
    // numbers such as "1.5" are rejected.
    if (token.empty() || token.size() > 12 ||
        !(std::isalpha(static_cast<unsigned char>(token[0])) || token[0] == '^'))
      continue;
    bool has_lower = std::any_of(token.begin(), token.end(),
                                 [](char c) { return std::islower(static_cast<unsigned char>(c)); });
    // Written in capitals ("AAPL") or marked with "$" ("$aapl"); single capitals only when marked.
    if (!dollar && (has_lower || token.size() < 2)) continue;
    std::string upper(token);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The stop list applies only to unmarked words, so "$AI" is still passed to `is_symbol`.
    if (!dollar && std::find(not_tickers.begin(), not_tickers.end(), upper) != not_tickers.end()) continue;
    if (!is_symbol(upper)) continue;
    // A repeated mention adds nothing, and the first mention keeps its place.
    if (std::find(found.begin(), found.end(), upper) == found.end()) found.push_back(upper);
  }
  return found;
}

// A plain substring search. Needles that carry a blank on each side, matched against the
// blank-padded sentence, match whole words only: " i hold " does not match "i holder".
bool contains_any(const std::string& padded, std::initializer_list<std::string_view> needles) {
  for (auto n : needles)
    if (padded.find(n) != std::string::npos) return true;
  return false;
}

// The pattern is compiled on every call and searched anywhere in the sentence.
bool matches(const std::string& padded, const char* pattern) {
  return std::regex_search(padded, std::regex(pattern, std::regex::ECMAScript | std::regex::optimize));
}

// The kind of statement, or "" when the sentence states nothing about the user.
std::string classify(const std::string& p, bool has_symbols) {
  // p: the sentence in lower case with a blank on each side.
  if (has_symbols &&
      (contains_any(p, {" i hold ", " i own ", " i'm long ", " i am long ", " i'm short ", " i am short ",
                        " my position in ", " my positions in ", " i bought ", " i've bought ",
                        " i have bought ", " tengo ", " compré ", " he comprado ", " estoy largo ",
                        " estoy corto ", " mi posición en ", " poseo "}) ||
       matches(p, R"( i(?:'ve| have) (?:got )?\d)")))
    return "position";
  if (contains_any(p, {" i decided ",
                       " i've decided ",
                       " i have decided ",
                       " i'm going to buy ",
                       " i'm going to sell ",
                       " i am going to buy ",
                       " i am going to sell ",
                       " i will buy ",
                       " i will sell ",
                       " i'll buy ",
                       " i'll sell ",
                       " i sold ",
                       " i plan to buy ",
                       " i plan to sell ",
                       " decidí ",
                       " he decidido ",
                       " voy a comprar ",
                       " voy a vender ",
                       " vendí ",
                       " he vendido "}))
    return "decision";
  if (contains_any(p, {" my goal ", " my target is ", " my aim ", " i want to retire ", " i'm saving for ",
                       " i am saving for ", " i aim to ", " i'd like to reach ", " mi objetivo ", " mi meta ",
                       " quiero jubilarme ", " estoy ahorrando para ", " quiero llegar a "}))
    return "goal";
  if (contains_any(p, {" i prefer ",
                       " i like ",
                       " i love ",
                       " i avoid ",
                       " i don't like ",
                       " i do not like ",
                       " i'm a long-term ",
                       " i am a long-term ",
                       " i'm a long term ",
                       " i am a long term ",
                       " i'm long-term ",
                       " i am long-term ",
                       " i'm conservative",
                       " i am conservative",
                       " i'm an aggressive",
                       " my risk tolerance ",
                       " prefiero ",
                       " me gustan ",
                       " me gusta ",
                       " evito ",
                       " no me gusta",
                       " soy conservador",
                       " soy conservadora",
                       " soy un inversor ",
                       " soy una inversora ",
                       " mi tolerancia al riesgo "}))
    return "preference";
  if (contains_any(p, {" i think ", " i believe ", " i feel ", " in my opinion ", " in my view ",
                       " creo que ", " pienso que ", " opino que ", " en mi opinión "}))
    return "opinion";
  // An empty kind means the sentence is dropped, unless it opened with "remember".
  return "";
}

// "remember that ..." / "recuerda que ...": what follows is to be kept even when it fits no other kind.
bool strip_remember(std::string_view& sentence) {
  // Longer openers come before their own prefixes, because the first match wins. If "remember "
  // came first, "remember that X" would keep "that X".
  static constexpr std::array<std::string_view, 9> openers = {
      "please remember that ",   "remember that ", "remember: ",        "remember ",
      "por favor recuerda que ", "recuerda que ",  "acuérdate de que ", "recuerda: ",
      "ten en cuenta que "};
  // Only the first 40 bytes are lowered, which covers the longest opener. The comparison runs on
  // this copy, and the cut is then made on the caller's view.
  std::string lower = ascii_lower(sentence.substr(0, 40));
  for (auto o : openers) {
    // `rfind(o, 0) == 0` is a starts-with test.
    if (lower.rfind(o, 0) == 0) {
      // The caller's view is narrowed in place, so the stored content leaves out the opener.
      sentence.remove_prefix(o.size());
      sentence = trim(sentence);
      return true;
    }
  }
  return false;
}

// Trims the text, keeps at most 500 bytes, and upper-cases the first byte. That last step affects
// ASCII letters only.
std::string tidy(std::string_view s) {
  std::string out(trim(s));
  if (out.size() > 500) out.resize(500);
  if (!out.empty()) out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
  return out;
}

}  // namespace

std::vector<ExtractedFact> extract_facts(std::string_view message, const SymbolCheck& is_symbol) {
  std::vector<ExtractedFact> facts;
  // Only the first 20,000 bytes of the message are examined.
  for (std::string_view sentence : sentences(message.substr(0, 20000))) {
    // `sentences` never returns an empty view, so `back()` is valid here. A sentence that ends in
    // '?' or starts with "¿" is a question and is skipped.
    if (sentence.back() == '?' || sentence.rfind("¿", 0) == 0) continue;
    bool remembered = strip_remember(sentence);
    // "Remember:" on its own leaves nothing after the opener is stripped.
    if (sentence.empty()) continue;
    auto symbols = find_symbols(sentence, is_symbol);
    std::string padded = " " + ascii_lower(sentence) + " ";
    for (char& c : padded)
      if (c == ',' || c == ':' || c == '!') c = ' ';
    std::string type = classify(padded, !symbols.empty());
    // A sentence the user asked to keep is stored as context when it fits no other kind.
    if (type.empty() && remembered) type = "context";
    if (type.empty()) continue;
    // The content keeps the user's original casing; the lowered copy is used only to classify.
    std::string content = tidy(sentence);
    std::string key = fact_key(type, content);
    // Two sentences that differ only in case, spacing or closing punctuation count as one fact,
    // and the first one is kept.
    bool repeated = std::any_of(facts.begin(), facts.end(),
                                [&](const ExtractedFact& f) { return fact_key(f.type, f.content) == key; });
    if (!repeated) facts.push_back({std::move(type), std::move(content), std::move(symbols)});
  }
  return facts;
}

std::string fact_key(std::string_view type, std::string_view content) {
  std::string folded;
  bool blank = false;
  for (char c : trim(content)) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      blank = true;
      continue;
    }
    if (blank && !folded.empty()) folded.push_back(' ');
    blank = false;
    folded.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  }
  // Only '.', '!', ';' and ',' are dropped from the end, so a trailing '?' stays part of the key.
  while (!folded.empty() && std::string_view(".!;,").find(folded.back()) != std::string_view::npos)
    folded.pop_back();
  return std::string(type) + "\n" + folded;
}

}  // namespace vexa::server::assistant::memory
