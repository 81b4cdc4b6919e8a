/*
 * Reads published releases from a folder of per-version sub-folders, each holding a release.json
 * and its packages. read_release checks one sub-folder and logs why it is skipped; latest_feed
 * scans every sub-folder on each call to pick the highest version and build the updater feed;
 * package re-reads one release to map a requested file to a path. Nothing is cached, so a newly
 * published folder counts from the next request on.
 */
#include "updates/releases.hpp"

#include <system_error>

#include "log/log.hpp"
#include "util/files.hpp"
#include "util/url.hpp"
#include "vexa/common/version.hpp"

namespace vexa::server::updates {
namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

// Accepts a single path component: no separators or NUL, at most 255 bytes, and no leading dot,
// which also rules out "." and "..".
bool plain_name(std::string_view name) {
  return !name.empty() && name.size() <= 255 && name.front() != '.' &&
         name.find('/') == std::string_view::npos && name.find('\\') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

struct Release {
  common::Version version;
  fs::path dir;
  Json description;
};

// A release description whose every listed package is present and signed.
std::optional<Release> read_release(const fs::path& dir) {
  auto text = util::read_file(dir / "release.json");
  if (!text) return std::nullopt;
  Json d = Json::parse(*text, nullptr, false);
  // Logs the reason and yields no release.
  auto problem = [&](const std::string& why) {
    log::write("release " + dir.string() + " skipped: " + why);
    return std::nullopt;
  };
  if (!d.is_object()) return problem("release.json is not a JSON object");
  auto version = d.contains("version") && d["version"].is_string()
                     ? common::Version::parse(d["version"].get<std::string>())
                     : std::nullopt;
  if (!version) return problem("no valid version");
  if (!d.contains("platforms") || !d["platforms"].is_object() || d["platforms"].empty())
    return problem("no platforms");
  std::error_code ec;
  // One bad platform skips the whole release, not just that target.
  for (auto& [target, p] : d["platforms"].items()) {
    if (!p.is_object() || !p.contains("file") || !p["file"].is_string() ||
        !plain_name(p["file"].get<std::string>()))
      return problem("platform " + target + " has no valid file name");
    if (!p.contains("signature") || !p["signature"].is_string() || p["signature"].get<std::string>().empty())
      return problem("platform " + target + " is not signed");
    // An error from is_regular_file counts as a missing package.
    if (!fs::is_regular_file(dir / p["file"].get<std::string>(), ec))
      return problem("platform " + target + ": the package is missing");
  }
  return Release{*version, dir, std::move(d)};
}

}  // namespace

Releases::Releases(fs::path folder) : folder_(std::move(folder)) {}

std::optional<Json> Releases::latest_feed(const std::string& public_url) const {
  std::error_code ec;
  std::optional<Release> newest;
  // A directory read error ends the scan, keeping whichever release was newest so far.
  for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_directory(ec)) continue;
    auto release = read_release(it->path());
    // Strictly greater, so of two folders with equal versions the first one iterated is kept.
    if (release && (!newest || release->version > newest->version)) newest = std::move(release);
  }
  if (!newest) return std::nullopt;
  const Json& d = newest->description;
  // Download URLs use the version text from release.json while package looks up the folder of that
  // name, so a download resolves only when the folder is named exactly as that text.
  std::string version = newest->version.text();
  Json platforms = Json::object();
  for (auto& [target, p] : d["platforms"].items()) {
    platforms[target] = {{"signature", p["signature"]},
                         {"url", public_url + "/updater/files/" + util::percent_encode(version) + "/" +
                                     util::percent_encode(p["file"].get<std::string>())}};
  }
  return Json{{"version", version},
              {"notes", d.value("notes", "")},
              {"pub_date", d.value("pub_date", "")},
              {"platforms", platforms}};
}

std::optional<fs::path> Releases::package(std::string_view version, std::string_view name) const {
  // Rejecting non-plain names keeps both components one level inside folder_ before any path is
  // built.
  if (!plain_name(version) || !plain_name(name)) return std::nullopt;
  // Only what the release lists is served, so nothing else in the folder can be fetched.
  auto release = read_release(folder_ / std::string(version));
  if (!release) return std::nullopt;
  for (auto& [target, p] : release->description["platforms"].items()) {
    // The name must equal a listed file exactly; read_release has already confirmed that file
    // exists.
    if (p["file"].get<std::string>() == name) return release->dir / std::string(name);
  }
  return std::nullopt;
}

}  // namespace vexa::server::updates
