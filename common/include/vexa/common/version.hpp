#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vexa::common {

// A semantic version as the update feed, the release tool and the app configuration write it:
// MAJOR.MINOR.PATCH, an optional pre-release ("-beta.2") and optional build metadata ("+build.5"), with an
// optional leading "v". Ordering follows semantic-version precedence: a pre-release sorts before its release,
// numeric pre-release identifiers compare as numbers (beta.2 < beta.10) and below alphanumeric ones, and
// build metadata takes no part (1.0.30+a == 1.0.30+b).
struct Version {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::vector<std::string> pre_release;

  static std::optional<Version> parse(std::string_view text);
  // Without the "v" and the build metadata: "1.1.0-beta.10".
  std::string text() const;

  std::strong_ordering operator<=>(const Version& other) const;
  bool operator==(const Version& other) const { return (*this <=> other) == 0; }
};

}  // namespace vexa::common
