/*
 * Parses, prints and orders semantic versions. parse strips a leading v and any +build part,
 * splits the pre-release off at the first dash, and requires exactly three dot-separated numbers
 * without leading zeros. text() writes the canonical form back, leaving out the v and the build
 * part. compare ranks by the core numbers first and then by the pre-release identifiers.
 */
#include "plugins/updater/version.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace vexa::host::plugins::updater {

namespace {

bool all_digits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

// Leading zeros such as "01" are rejected but "0" is accepted; from_chars also fails on values
// that overflow unsigned long.
std::optional<unsigned long> number(std::string_view text) {
  if (!all_digits(text) || (text.size() > 1 && text.front() == '0')) return std::nullopt;
  unsigned long value = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

// Always yields at least one part: "" gives one empty part, and "1..2" gives "1", "", "2", so
// empty fields reach the callers' checks.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (;;) {
    const auto at = text.find(separator);
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + 1);
  }
}

}  // namespace

std::optional<Version> Version::parse(std::string_view text) {
  if (text.starts_with('v') || text.starts_with('V')) text.remove_prefix(1);
  // Build metadata is cut off first, so a dash inside it, as in "1.0.0+build-7", is not taken for
  // a pre-release.
  if (const auto plus = text.find('+'); plus != std::string_view::npos) text = text.substr(0, plus);
  std::string_view pre;
  if (const auto dash = text.find('-'); dash != std::string_view::npos) {
    pre = text.substr(dash + 1);
    text = text.substr(0, dash);
    // A trailing dash, as in "1.0.0-", is rejected.
    if (pre.empty()) return std::nullopt;
  }
  const auto core = split(text, '.');
  if (core.size() != 3) return std::nullopt;
  Version version;
  const auto major = number(core[0]);
  const auto minor = number(core[1]);
  const auto patch = number(core[2]);
  if (!major || !minor || !patch) return std::nullopt;
  version.major = *major;
  version.minor = *minor;
  version.patch = *patch;
  if (!pre.empty()) {
    for (const auto part : split(pre, '.')) {
      const bool valid = !part.empty() && std::all_of(part.begin(), part.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '-';
      });
      if (!valid) return std::nullopt;
      version.pre_release.emplace_back(part);
    }
  }
  return version;
}

std::string Version::text() const {
  std::string out = std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
  // Example: 1.2.3 with pre-release {"beta", "2"} prints "1.2.3-beta.2".
  for (std::size_t i = 0; i < pre_release.size(); ++i) out += (i == 0 ? "-" : ".") + pre_release[i];
  return out;
}

int Version::compare(const Version& other) const {
  for (const auto& [a, b] : {std::pair{major, other.major}, {minor, other.minor}, {patch, other.patch}}) {
    if (a != b) return a < b ? -1 : 1;
  }
  // A release ranks above any of its pre-releases.
  if (pre_release.empty() || other.pre_release.empty()) {
    // Example: 1.0.0 against 1.0.0-rc.1 returns 1, and two versions without a pre-release return
    // 0.
    return pre_release.empty() == other.pre_release.empty() ? 0 : (pre_release.empty() ? 1 : -1);
  }
  for (std::size_t i = 0; i < std::min(pre_release.size(), other.pre_release.size()); ++i) {
    const std::string& a = pre_release[i];
    const std::string& b = other.pre_release[i];
    if (a == b) continue;
    const bool a_num = all_digits(a);
    const bool b_num = all_digits(b);
    if (a_num && b_num) {
      // Digit strings are compared by length first and then as text, so "9" ranks below "10".
      if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
      return a < b ? -1 : 1;
    }
    // A numeric identifier ranks below an alphanumeric one; two alphanumeric identifiers compare
    // by bytes, so "Beta" ranks below "alpha".
    if (a_num != b_num) return a_num ? -1 : 1;
    return a < b ? -1 : 1;
  }
  if (pre_release.size() == other.pre_release.size()) return 0;
  // When one list is a prefix of the other, the longer one ranks higher: alpha ranks below
  // alpha.1.
  return pre_release.size() < other.pre_release.size() ? -1 : 1;
}

}  // namespace vexa::host::plugins::updater
