/*
 * Parses, prints and orders versions of the form MAJOR.MINOR.PATCH with an optional pre-release
 * part, accepting a leading v or V.
 */
#include "util/version.hpp"

#include <charconv>

namespace vexa::server::util {

std::optional<Version> Version::parse(std::string_view text) {
  if (!text.empty() && (text.front() == 'v' || text.front() == 'V')) text.remove_prefix(1);
  Version v;
  auto dash = text.find('-');
  if (dash != std::string_view::npos) {
    // Everything after the first dash is the pre-release, so "1.2.3-rc-1" keeps "rc-1"; a dash
    // followed by nothing is refused.
    v.pre_release = std::string(text.substr(dash + 1));
    if (v.pre_release.empty()) return std::nullopt;
    text = text.substr(0, dash);
  }
  for (std::size_t i = 0; i < 3; ++i) {
    auto dot = text.find('.');
    std::string_view part = text.substr(0, dot);
    // At most nine digits per part keeps each number well inside unsigned long. from_chars on an
    // unsigned type rejects a sign, while "01" reads as 1 and prints back as "1".
    if (part.empty() || part.size() > 9) return std::nullopt;
    auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), v.numbers[i]);
    if (ec != std::errc{} || end != part.data() + part.size()) return std::nullopt;
    if (i < 2) {
      if (dot == std::string_view::npos) return std::nullopt;
      text.remove_prefix(dot + 1);
    } else if (dot != std::string_view::npos) {
      return std::nullopt;
    }
  }
  return v;
}

std::string Version::text() const {
  std::string out =
      std::to_string(numbers[0]) + "." + std::to_string(numbers[1]) + "." + std::to_string(numbers[2]);
  if (!pre_release.empty()) out += "-" + pre_release;
  return out;
}

std::strong_ordering Version::operator<=>(const Version& other) const {
  if (auto c = numbers <=> other.numbers; c != 0) return c;
  // When the numbers are equal, a plain version outranks any pre-release, so 1.4.0-beta < 1.4.0.
  // Two pre-releases compare as whole strings, byte by byte.
  if (pre_release.empty() != other.pre_release.empty())
    return pre_release.empty() ? std::strong_ordering::greater : std::strong_ordering::less;
  return pre_release <=> other.pre_release;
}

}  // namespace vexa::server::util
