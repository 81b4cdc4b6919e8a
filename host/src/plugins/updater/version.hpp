#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vexa::host::plugins::updater {

// A semantic version: MAJOR.MINOR.PATCH with an optional pre-release ("-beta.2") and build metadata ("+abc"),
// an optional leading "v". Build metadata does not take part in comparisons.
struct Version {
  unsigned long major = 0;
  unsigned long minor = 0;
  unsigned long patch = 0;
  std::vector<std::string> pre_release;

  static std::optional<Version> parse(std::string_view text);
  std::string text() const;
  // <0, 0, >0 by semantic-version precedence.
  int compare(const Version& other) const;
  bool operator<(const Version& other) const { return compare(other) < 0; }
  bool operator==(const Version& other) const { return compare(other) == 0; }
};

}  // namespace vexa::host::plugins::updater
