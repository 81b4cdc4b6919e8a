#include "plugins/updater/release_feed.hpp"

#include <sys/utsname.h>

namespace vexa::host::plugins::updater {

Result<Release> parse_release(const Json& feed, std::string_view target) {
  if (!feed.is_object()) return Error{"the update feed is not a JSON object"};
  const auto version_text = feed.find("version");
  if (version_text == feed.end() || !version_text->is_string())
    return Error{"the update feed has no version"};
  const auto version = Version::parse(version_text->get<std::string>());
  if (!version)
    return Error{"the update feed's version \"" + version_text->get<std::string>() + "\" is invalid"};
  const auto platforms = feed.find("platforms");
  if (platforms == feed.end() || !platforms->is_object()) return Error{"the update feed lists no platforms"};
  const auto platform = platforms->find(std::string(target));
  if (platform == platforms->end() || !platform->is_object()) {
    return Error{"the update feed has no package for " + std::string(target)};
  }
  const auto url = platform->find("url");
  const auto signature = platform->find("signature");
  if (url == platform->end() || !url->is_string() || signature == platform->end() ||
      !signature->is_string() || signature->get<std::string>().empty()) {
    return Error{"the update feed's " + std::string(target) + " package lacks its url or signature"};
  }
  Release release{*version, "", "", url->get<std::string>(), signature->get<std::string>()};
  if (const auto notes = feed.find("notes"); notes != feed.end() && notes->is_string())
    release.notes = *notes;
  if (const auto date = feed.find("pub_date"); date != feed.end() && date->is_string()) release.date = *date;
  return release;
}

std::optional<Release> newer_release(const Release& release, const Version& current) {
  if (current < release.version) return release;
  return std::nullopt;
}

std::string platform_target() {
  utsname name{};
  uname(&name);
  return std::string("linux-") + name.machine;
}

}  // namespace vexa::host::plugins::updater
