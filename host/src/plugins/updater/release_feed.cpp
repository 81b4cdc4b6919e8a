/*
 * Turns the update feed into a Release for this machine and decides whether a downloaded package
 * may be used. parse_release reads the version plus this target's url and signature, and
 * newer_release keeps the release only if it is newer than the running version. check_package then
 * verifies the package's signature and compares the version and file name it carries with the
 * feed's.
 */
#include "plugins/updater/release_feed.hpp"

#include <sys/utsname.h>

#include "security/url.hpp"

namespace vexa::host::plugins::updater {

namespace {

// The last path segment of the package's address, decoded: the file name the release tool signed.
std::optional<std::string> file_name(std::string_view url) {
  const auto parsed = security::parse_url(url);
  if (!parsed) return std::nullopt;
  // When there is no slash, npos + 1 wraps to 0 and the whole path is used; "/dl/pkg%2B1.tar.gz"
  // gives "pkg+1.tar.gz".
  const auto slash = parsed->path.rfind('/');
  auto name = security::percent_decode(std::string_view(parsed->path).substr(slash + 1));
  if (!name || name->empty()) return std::nullopt;
  return name;
}

}  // namespace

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
  // target is the key under platforms, in the form platform_target builds.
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
  // notes and pub_date are optional and stay empty when they are absent or not strings.
  if (const auto notes = feed.find("notes"); notes != feed.end() && notes->is_string())
    release.notes = *notes;
  if (const auto date = feed.find("pub_date"); date != feed.end() && date->is_string()) release.date = *date;
  return release;
}

std::optional<Release> newer_release(const Release& release, const Version& running) {
  // Only a strictly newer version counts: the same version as the running one gives no release.
  if (running < release.version) return release;
  return std::nullopt;
}

Status check_package(const common::minisign::PublicKey& key, const Release& release, const Version& running,
                     std::string_view package) {
  const auto comment = common::minisign::verify(key, package, release.signature);
  if (!comment) return Error{"the update signature is not valid: " + comment.error().message};
  // version and file are read from what verify returns for this signature, not from the feed.
  const auto fields = common::minisign::comment_fields(*comment);

  const auto signed_version_text = fields.find("version");
  if (signed_version_text == fields.end()) return Error{"the update signature names no version"};
  const auto signed_version = Version::parse(signed_version_text->second);
  if (!signed_version || *signed_version != release.version) {
    return Error{"the update signature is for version " + signed_version_text->second + ", not " +
                 release.version.text()};
  }
  // A package with a valid signature is still refused when it is the running version or an older
  // one, even if the feed offered it.
  if (!(running < *signed_version)) {
    return Error{"the update signature is for version " + signed_version->text() +
                 ", which is not newer than the running " + running.text()};
  }
  const auto signed_file = fields.find("file");
  const auto offered_file = file_name(release.url);
  // The signed file name must equal the decoded last segment of the url the package came from.
  if (signed_file == fields.end() || !offered_file || signed_file->second != *offered_file) {
    return Error{"the update signature is for another file than " + offered_file.value_or(release.url)};
  }
  return success();
}

std::string platform_target() {
  utsname name{};
  uname(&name);
  // uname's machine name, such as x86_64, gives linux-x86_64.
  return std::string("linux-") + name.machine;
}

}  // namespace vexa::host::plugins::updater
