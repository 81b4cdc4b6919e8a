#pragma once

#include <array>
#include <compare>
#include <optional>
#include <string>
#include <string_view>

namespace vexa::server::util {

// "MAJOR.MINOR.PATCH" with an optional "-pre-release" part, which sorts before the plain version.
struct Version {
  std::array<unsigned long, 3> numbers{};
  std::string pre_release;

  static std::optional<Version> parse(std::string_view text);
  std::string text() const;
  std::strong_ordering operator<=>(const Version& other) const;
  bool operator==(const Version& other) const = default;
};

}  // namespace vexa::server::util
