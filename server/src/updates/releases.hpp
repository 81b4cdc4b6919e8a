#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace vexa::server::updates {

// Releases published into a folder, one sub-folder per version:
//   <folder>/<version>/release.json   {"version", "notes", "pub_date",
//                                      "platforms": {"<target>": {"file", "signature"}}}
//   <folder>/<version>/<file>         the package of each target
// `signature` is the Base64 of the package's minisign signature file. Releases whose files are missing,
// whose signature is empty or whose version does not parse are skipped (and logged).
class Releases {
 public:
  explicit Releases(std::filesystem::path folder);

  // The update feed for the newest release, with download addresses under `public_url`; nothing when no
  // release is published.
  std::optional<nlohmann::json> latest_feed(const std::string& public_url) const;
  // The package `name` of release `version`, when that release lists it.
  std::optional<std::filesystem::path> package(std::string_view version, std::string_view name) const;

  const std::filesystem::path& folder() const { return folder_; }

 private:
  std::filesystem::path folder_;
};

}  // namespace vexa::server::updates
