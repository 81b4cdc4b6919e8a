#pragma once

#include <string_view>

namespace vexa::server::text {

// Every text a person may read exists in English and Spanish.
enum class Lang { en, es };

struct Text {
  std::string_view en;
  std::string_view es;

  std::string_view in(Lang lang) const { return lang == Lang::es ? es : en; }
};

// Picks the language from an Accept-Language header: Spanish when it is the most preferred of the two.
Lang from_accept_language(std::string_view header);

// "es" for Spanish, else "en" (the `locale` query parameter the client sends).
Lang from_locale(std::string_view locale);

}  // namespace vexa::server::text
