#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/json.hpp"
#include "common/result.hpp"
#include "vexa/common/minisign.hpp"
#include "vexa/common/version.hpp"

namespace vexa::host::plugins::updater {

using common::Version;

// What the feed offers this machine.
struct Release {
  Version version;
  std::string notes;
  std::string date;
  std::string url;
  std::string signature;
};

// The feed's release description: {version, notes, pub_date, platforms: {TARGET: {url, signature}}}.
Result<Release> parse_release(const Json& feed, std::string_view target);

// The release worth offering: only one newer than `running`.
std::optional<Release> newer_release(const Release& release, const Version& running);

// Whether a downloaded package may be installed in place of the running program. Its signature must verify
// against `key`, and the signed trusted comment must name the feed's version and the file the feed points at:
// the feed itself is not signed, so without this an old signed package offered under a new version number
// would roll the program back to a build with known faults. The signed version must also be newer than the
// running one.
Status check_package(const common::minisign::PublicKey& key, const Release& release, const Version& running,
                     std::string_view package);

// "linux-x86_64" and the like, for this machine.
std::string platform_target();

}  // namespace vexa::host::plugins::updater
