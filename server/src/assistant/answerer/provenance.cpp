/*
 * Finds the numbers written in an answer and checks each against a pool of numbers gathered from
 * tool results and texts. Evidence collects direct values through add_result and add_text. seal()
 * then turns them into a sorted list of absolute values, adding differences, ratios and percentage
 * changes between pairs of sampled result values. explains() binary-searches that list for a value
 * within rounding distance of a printed figure. The adds must all come before seal, and seal
 * before explains or unexplained_figures.
 */
#include "assistant/answerer/provenance.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace vexa::server::assistant {
namespace {

bool digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }
// The underscore counts as a letter, so a digit after "x_" is part of a name and not a figure.
bool letter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0 || c == '_'; }

// Longest list part taken into derivations: enough for the rows an answer quotes.
constexpr std::size_t sampled_items = 6;
// Numbers nested deeper than this below a result's root still count as direct values, but no
// derivation starts from them.
constexpr int derivation_depth = 4;

}  // namespace

std::vector<Figure> figures_in(std::string_view text) {
  std::vector<Figure> out;
  std::size_t i = 0;
  while (i < text.size()) {
    // A digit opens a figure only when neither a letter nor a digit comes right before it.
    // Anything else is skipped: a whole word at once when it starts with a letter, otherwise one
    // character.
    if (!digit(text[i]) || (i > 0 && (letter(text[i - 1]) || digit(text[i - 1])))) {
      // Skip the rest of a word that holds digits ("Q3", "sma50").
      if (letter(text[i])) {
        while (i < text.size() && (letter(text[i]) || digit(text[i]))) ++i;
      } else {
        ++i;
      }
      continue;
    }
    std::size_t start = i;
    std::string digits;
    int decimals = 0;
    bool fraction = false;
    while (i < text.size()) {
      char c = text[i];
      if (digit(c)) {
        digits += c;
        if (fraction) ++decimals;
        ++i;
      } else if (c == ',' && !fraction && i + 3 < text.size() && digit(text[i + 1]) && digit(text[i + 2]) &&
                 digit(text[i + 3]) && (i + 4 >= text.size() || !digit(text[i + 4]))) {
        ++i;  // thousands separator
      } else if (c == '.' && !fraction && i + 1 < text.size() && digit(text[i + 1])) {
        digits += '.';
        fraction = true;
        ++i;
      } else {
        break;
      }
    }
    Figure f;
    f.value = std::stod(digits);
    f.decimals = decimals;
    // The scale letter counts only when no letter follows it: "2.91T" takes scale 1e12, but the M
    // of "5Min" is left alone.
    if (i < text.size() && (text[i] == 'K' || text[i] == 'M' || text[i] == 'B' || text[i] == 'T') &&
        (i + 1 >= text.size() || !letter(text[i + 1]))) {
      f.scale = text[i] == 'K' ? 1e3 : text[i] == 'M' ? 1e6 : text[i] == 'B' ? 1e9 : 1e12;
      ++i;
    }
    if (i < text.size() && text[i] == '%') {
      f.percent = true;
      ++i;
    }
    // The text runs from the first digit through any suffix, so a leading "$" or "+" is not part
    // of it and no sign is ever parsed.
    f.text = std::string(text.substr(start, i - start));
    out.push_back(std::move(f));
  }
  return out;
}

void Evidence::add_text(std::string_view text) {
  // Figures are stored with their scale applied: "2.5K" adds 2500.
  for (const auto& f : figures_in(text)) direct_.push_back(f.value * f.scale);
  // Digits glued to letters count too when the text is the question ("sma50", "Q3").
  std::string run;
  // A second pass takes every digit run, including those glued to letters: "sma50" adds 50. A
  // comma breaks a run, so "1,234" also adds 1 and 234. A run ending in a period is dropped.
  for (char c : text) {
    if (digit(c) || (c == '.' && !run.empty())) {
      run += c;
    } else {
      if (!run.empty() && run.back() != '.') direct_.push_back(std::stod(run));
      run.clear();
    }
  }
  if (!run.empty() && run.back() != '.') direct_.push_back(std::stod(run));
}

// Each number is a direct value, and it is also a derivation start while it is sampled and no
// deeper than derivation_depth. Strings and object keys go through add_text. Booleans add nothing.
// Arrays and objects add their size.
void Evidence::collect(const nlohmann::json& value, int depth, bool sampled) {
  if (value.is_number()) {
    double v = value.get<double>();
    direct_.push_back(v);
    if (sampled && depth <= derivation_depth) scalars_.push_back(v);
  } else if (value.is_string()) {
    add_text(value.get_ref<const std::string&>());
  } else if (value.is_boolean()) {
  } else if (value.is_array()) {
    direct_.push_back(static_cast<double>(value.size()));
    std::size_t k = 0;
    for (const auto& item : value) {
      // A list samples its first sampled_items items plus its last one: a 10-item list samples
      // indexes 0–5 and 9.
      bool sample = sampled && (k < sampled_items || k + 1 == value.size());
      collect(item, depth + 1, sample);
      ++k;
    }
  } else if (value.is_object()) {
    direct_.push_back(static_cast<double>(value.size()));
    for (auto it = value.begin(); it != value.end(); ++it) {
      add_text(it.key());
      collect(it.value(), depth + 1, sampled);
    }
  }
}

void Evidence::add_result(const nlohmann::json& result) { collect(result, 0, true); }

// known_ is rebuilt from direct_ on each call. scalars_ is sorted and deduplicated so that equal
// values form no pairs.
void Evidence::seal() {
  known_.clear();
  for (double v : direct_) known_.push_back(std::abs(v));
  std::sort(scalars_.begin(), scalars_.end());
  scalars_.erase(std::unique(scalars_.begin(), scalars_.end()), scalars_.end());
  // Each ordered pair adds |a−b|, |a/b| and |(a−b)/b·100|. With 110 and 100 that gives 10, 1.1 and
  // 10 (a 10% change), and the reverse order adds 100/110 too. The work grows with the square of
  // the scalar count.
  for (double a : scalars_) {
    for (double b : scalars_) {
      if (a == b) continue;
      known_.push_back(std::abs(a - b));
      if (b != 0) {
        known_.push_back(std::abs(a / b));
        known_.push_back(std::abs((a - b) / b * 100));
      }
    }
  }
  std::sort(known_.begin(), known_.end());
}

bool Evidence::explains(const Figure& f) const {
  // Half of the last printed digit, widened slightly so floating error does not lose an exact
  // half: "2.91" gives about 0.005.
  double half_unit = 0.5 * std::pow(10.0, -f.decimals) * 1.000001 + 1e-9;
  // Checks whether the smallest known value at or above low is also at or below high.
  auto within = [this](double low, double high) {
    auto it = std::lower_bound(known_.begin(), known_.end(), low);
    return it != known_.end() && *it <= high;
  };
  double v = f.value;
  double s = f.scale;
  // "2.91T" is explained by any known value in [2.905e12, 2.915e12]. Because figures carry no
  // sign, comparing them with absolute values is enough.
  if (within((v - half_unit) * s, (v + half_unit) * s)) return true;
  // A percentage printed from a fraction (0.0123 → 1.23%).
  if (f.percent && within((v - half_unit) / 100, (v + half_unit) / 100)) return true;
  return false;
}

std::vector<Figure> unexplained_figures(std::string_view text, const Evidence& evidence) {
  std::vector<Figure> out;
  for (auto& f : figures_in(text))
    if (!evidence.explains(f)) out.push_back(std::move(f));
  return out;
}

}  // namespace vexa::server::assistant
