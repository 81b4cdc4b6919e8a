#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The chat client writes the asset context and the persona into the question itself: a first line
// "[Context: AAPL (STOCK)]" or "[Compare assets: AAPL (STOCK) and BTC-USD (CRYPTO)]" followed by a blank line,
// and a last line "[Persona: analyst — ...]" after a blank line. This takes them apart again.
namespace vexa::server::assistant {

struct QuestionText {
  std::string query;                 // the question without those lines, trimmed
  std::vector<std::string> symbols;  // of the context line, in order
  std::optional<std::string> persona;
};

QuestionText parse_question_text(std::string_view raw);

}  // namespace vexa::server::assistant
