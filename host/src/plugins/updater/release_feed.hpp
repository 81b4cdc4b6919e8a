#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/json.hpp"
#include "common/result.hpp"
#include "plugins/updater/version.hpp"

namespace vexa::host::plugins::updater {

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

// The release worth offering: only one newer than `current`.
std::optional<Release> newer_release(const Release& release, const Version& current);

// "linux-x86_64" and the like, for this machine.
std::string platform_target();

}  // namespace vexa::host::plugins::updater
