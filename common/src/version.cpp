/*
 * Parses, prints and orders semantic versions. Parsing peels off the optional "v" first, then the
 * build metadata after the first '+', which is checked and dropped. Next comes the pre-release
 * after the first '-', whose identifiers are kept, and last the three core numbers. Ordering
 * compares the core numbers, then whether a pre-release exists, then the identifiers one by one.
 */
#include "vexa/common/version.hpp"

#include <algorithm>
#include <charconv>

namespace vexa::common {

namespace {

bool all_digits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool identifier_chars(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
  });
}

// A numeric part without leading zeros that fits in 64 bits.
std::optional<std::uint64_t> number(std::string_view text) {
  // Leading zeros are rejected, so "01" fails. That lets compare_identifiers rank numbers by
  // length. from_chars fails on values above 2^64-1.
  if (!all_digits(text) || (text.size() > 1 && text.front() == '0')) return std::nullopt;
  std::uint64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (;;) {
    // There is always at least one part: "" gives {""} and "1." gives {"1", ""}. An empty part
    // then fails the checks of the caller.
    const auto at = text.find(separator);
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + 1);
  }
}

std::strong_ordering compare_identifiers(const std::string& a, const std::string& b) {
  const bool a_number = all_digits(a);
  const bool b_number = all_digits(b);
  if (a_number && b_number) {
    // Without leading zeros, the longer number is the larger one.
    if (a.size() != b.size()) return a.size() <=> b.size();
    return a.compare(b) <=> 0;
  }
  // A numeric identifier ranks below an alphanumeric one: "1" < "alpha".
  if (a_number != b_number) return a_number ? std::strong_ordering::less : std::strong_ordering::greater;
  // Otherwise the identifiers compare byte by byte in ASCII, so upper case sorts before lower
  // case.
  return a.compare(b) <=> 0;
}

}  // namespace

std::optional<Version> Version::parse(std::string_view text) {
  if (text.starts_with('v') || text.starts_with('V')) text.remove_prefix(1);
  // The '+' is handled first, so a dash inside the build metadata ("+x-y") is never taken for a
  // pre-release.
  if (const auto plus = text.find('+'); plus != std::string_view::npos) {
    for (const auto part : split(text.substr(plus + 1), '.')) {
      if (!identifier_chars(part)) return std::nullopt;
    }
    text = text.substr(0, plus);
  }
  Version version;
  // Only the first dash splits, since '-' is allowed inside identifiers: "1.0.0-rc-1" gives the
  // single identifier "rc-1".
  if (const auto dash = text.find('-'); dash != std::string_view::npos) {
    for (const auto part : split(text.substr(dash + 1), '.')) {
      if (!identifier_chars(part)) return std::nullopt;
      if (all_digits(part) && !number(part)) return std::nullopt;
      version.pre_release.emplace_back(part);
    }
    text = text.substr(0, dash);
  }
  const auto core = split(text, '.');
  if (core.size() != 3) return std::nullopt;
  const auto major = number(core[0]);
  const auto minor = number(core[1]);
  const auto patch = number(core[2]);
  if (!major || !minor || !patch) return std::nullopt;
  version.major = *major;
  version.minor = *minor;
  version.patch = *patch;
  return version;
}

std::string Version::text() const {
  std::string out = std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
  for (std::size_t i = 0; i < pre_release.size(); ++i) out += (i == 0 ? "-" : ".") + pre_release[i];
  return out;
}

std::strong_ordering Version::operator<=>(const Version& other) const {
  if (const auto c = major <=> other.major; c != 0) return c;
  if (const auto c = minor <=> other.minor; c != 0) return c;
  if (const auto c = patch <=> other.patch; c != 0) return c;
  // A release ranks above any of its pre-releases.
  if (pre_release.empty() || other.pre_release.empty()) {
    // true ranks above false, so 1.0.0 against 1.0.0-rc: the release is greater.
    return pre_release.empty() <=> other.pre_release.empty();
  }
  const std::size_t shared = std::min(pre_release.size(), other.pre_release.size());
  for (std::size_t i = 0; i < shared; ++i) {
    if (const auto c = compare_identifiers(pre_release[i], other.pre_release[i]); c != 0) return c;
  }
  // When all shared identifiers are equal, the longer list ranks higher: beta < beta.1.
  return pre_release.size() <=> other.pre_release.size();
}

}  // namespace vexa::common
