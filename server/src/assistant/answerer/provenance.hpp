#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

// Checks that an answer invents no figure: every number in its text must be a value the answer's tools
// returned (as printed: rounded, scaled by K/M/B/T, as a percent), a number written in the question or the
// tools' arguments, or one plainly derived from two returned values (difference, ratio, percentage change).
namespace vexa::server::assistant {

struct Figure {
  std::string text;  // as written, e.g. "$2.91T", "+1.23%", "2026"
  double value = 0;  // the number before its scale
  int decimals = 0;
  double scale = 1;  // K, M, B, T
  bool percent = false;
};

// Numbers of a markdown text. Digits glued to letters ("Q3", "sma50", "H2O") are names, not figures.
std::vector<Figure> figures_in(std::string_view text);

class Evidence {
 public:
  // Every number of a tool result: values, digits inside texts and keys, and list lengths.
  void add_result(const nlohmann::json& result);
  // Numbers written in a text the answer may repeat (the question, a tool's arguments).
  void add_text(std::string_view text);
  // Works out the derived values; call after the last add.
  void seal();

  bool explains(const Figure& figure) const;

 private:
  void collect(const nlohmann::json& value, int depth, bool sampled);

  std::vector<double> direct_;
  std::vector<double> scalars_;  // the ones derivations start from
  std::vector<double> known_;    // sorted absolute values, direct and derived
};

// Figures of `text` that the evidence does not explain.
std::vector<Figure> unexplained_figures(std::string_view text, const Evidence& evidence);

}  // namespace vexa::server::assistant
