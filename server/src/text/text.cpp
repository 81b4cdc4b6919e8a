/*
 * Chooses between English and Spanish from an Accept-Language header or a locale string, with
 * local helpers for lower-casing and trimming.
 */
#include "text/text.hpp"

#include <cctype>
#include <string>

namespace vexa::server::text {
namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  // The unsigned char cast keeps tolower defined for bytes above 127.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Trims only spaces and tabs.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

Lang from_accept_language(std::string_view header) {
  // Entries look like "es-ES,es;q=0.9,en;q=0.8". The first of "es"/"en" with the highest weight wins.
  double best_es = -1, best_en = -1;
  while (!header.empty()) {
    auto comma = header.find(',');
    std::string_view entry = trim(header.substr(0, comma));
    header = comma == std::string_view::npos ? std::string_view{} : header.substr(comma + 1);
    double weight = 1.0;
    auto semi = entry.find(';');
    if (semi != std::string_view::npos) {
      std::string_view params = trim(entry.substr(semi + 1));
      entry = trim(entry.substr(0, semi));
      if (params.starts_with("q=")) {
        try {
          // A q value that stod cannot parse counts as weight 0, so "es;q=x" never beats a listed
          // English entry.
          weight = std::stod(std::string(params.substr(2)));
        } catch (...) {
          weight = 0;
        }
      }
    }
    // Only the primary subtag counts: "ES-mx" and "es" both become "es".
    std::string tag = lower(entry.substr(0, entry.find('-')));
    if (tag == "es" && weight > best_es) best_es = weight;
    if (tag == "en" && weight > best_en) best_en = weight;
  }
  // Ties, and a header naming neither, give English; e.g. "es-ES,es;q=0.9,en;q=0.8" yields es 1.0
  // against en 0.8, so Spanish.
  return best_es > best_en ? Lang::es : Lang::en;
}

// Compares the first two characters ignoring case: "es_MX" and "ES" give Spanish, an empty string
// gives English.
Lang from_locale(std::string_view locale) { return lower(locale.substr(0, 2)) == "es" ? Lang::es : Lang::en; }

}  // namespace vexa::server::text
