/*
 * Turns the operator's JSON settings into the per-request answer for the app, and keeps those
 * settings loaded from a file. SettingsFile::current rereads the file only when its modification
 * time changes and validates it with settings_problem. Anything unreadable or invalid becomes an
 * empty object. answer then compares the app's version against latestVersion and minimumVersion,
 * and copies only listed fields of forceUpdate and announcement, each localised to the request
 * language. The mutex makes callers of current take turns, so the cached stamp and the cached
 * settings always match each other.
 */
#include "appconfig/remote_config.hpp"

#include <array>
#include <span>
#include <system_error>

#include "log/log.hpp"
#include "util/files.hpp"
#include "vexa/common/version.hpp"

namespace vexa::server::appconfig {
namespace {

// Only these keys reach the app; record drops any other key in the operator's objects.
constexpr std::array<std::string_view, 7> force_update_fields = {
    "title", "body", "illustration", "ctaLabel", "ctaUrl", "secondaryLabel", "dismissible"};
constexpr std::array<std::string_view, 15> announcement_fields = {
    "id",       "type",         "presentation",   "mode",        "title",
    "subtitle", "bodyMarkdown", "illustration",   "icon",        "accentColor",
    "ctaLabel", "ctaUrl",       "secondaryLabel", "dismissible", "platforms"};

// A text in the app's language: plain strings as they are, {"en", "es"} objects by language.
Json localised(const Json& value, text::Lang lang) {
  // Non-objects, such as plain strings or the boolean dismissible, pass unchanged. With lang es,
  // {"en":"Hi"} yields "Hi", while {"fr":"Salut"} yields null.
  if (!value.is_object()) return value;
  const char* key = lang == text::Lang::es ? "es" : "en";
  if (value.contains(key)) return value[key];
  if (value.contains("en")) return value["en"];
  return Json();
}

Json record(const Json& source, std::span<const std::string_view> fields, text::Lang lang) {
  Json out = Json::object();
  for (auto f : fields) {
    // platforms is used only for filtering by for_platform and is never sent to the app.
    if (f == "platforms") continue;
    if (source.contains(f)) out[std::string(f)] = localised(source[std::string(f)], lang);
  }
  return out;
}

bool for_platform(const Json& announcement, const std::string& platform) {
  auto it = announcement.find("platforms");
  // A missing or non-array platforms list matches every platform. An empty array matches none, and
  // non-string entries are skipped.
  if (it == announcement.end() || !it->is_array()) return true;
  for (const auto& p : *it) {
    if (p.is_string() && p.get<std::string>() == platform) return true;
  }
  return false;
}

std::optional<common::Version> version_at(const Json& settings, const char* key) {
  auto it = settings.find(key);
  if (it == settings.end() || !it->is_string()) return std::nullopt;
  // An unparseable string gives no version, just like a missing key, so the caller cannot tell the
  // two apart here.
  return common::Version::parse(it->get<std::string>());
}

}  // namespace

Json answer(const Json& settings, const ConfigQuery& query) {
  Json out = {{"versionStatus", "ok"},
              {"latestVersion", nullptr},
              {"forceUpdate", nullptr},
              {"announcement", nullptr}};
  // Non-object settings produce the all-null "ok" answer built above.
  if (!settings.is_object()) return out;
  auto running = common::Version::parse(query.version);
  auto latest = version_at(settings, "latestVersion");
  auto minimum = version_at(settings, "minimumVersion");
  if (latest) out["latestVersion"] = latest->text();
  // An app that cannot tell its version is not pushed around.
  if (running && latest && *running < *latest) out["versionStatus"] = "update_available";
  // This is tested after the latest-version check, so an app below both the latest and the minimum
  // version ends with update_required.
  if (running && minimum && *running < *minimum) {
    out["versionStatus"] = "update_required";
    if (settings.contains("forceUpdate") && settings["forceUpdate"].is_object())
      out["forceUpdate"] = record(settings["forceUpdate"], force_update_fields, query.lang);
  }
  if (settings.contains("announcement") && settings["announcement"].is_object()) {
    const Json& a = settings["announcement"];
    // The id is required here because the routes use it to match dismissals; settings_problem has
    // already rejected an empty id for settings loaded from the file.
    if (a.contains("id") && a["id"].is_string() && for_platform(a, query.platform))
      out["announcement"] = record(a, announcement_fields, query.lang);
  }
  return out;
}

std::string settings_problem(const Json& settings) {
  if (!settings.is_object()) return "the settings must be a JSON object";
  for (const char* key : {"latestVersion", "minimumVersion"}) {
    // An absent key is fine; a present one must be a string that parses as a version.
    if (settings.contains(key) && !version_at(settings, key)) return std::string(key) + " is not a version";
  }
  if (settings.contains("announcement")) {
    const Json& a = settings["announcement"];
    if (!a.is_object() || !a.contains("id") || !a["id"].is_string() || a["id"].get<std::string>().empty())
      return "announcement needs a text id";
  }
  if (settings.contains("forceUpdate") && !settings["forceUpdate"].is_object())
    return "forceUpdate must be an object";
  return {};
}

SettingsFile::SettingsFile(std::filesystem::path file) : file_(std::move(file)) {}

Json SettingsFile::current() {
  std::lock_guard lock(mutex_);
  std::error_code ec;
  // Any error reading the time, such as a missing file, clears the cache, so a file that reappears
  // is read fresh even if it carries the old stamp.
  auto stamp = std::filesystem::last_write_time(file_, ec);
  if (ec) {
    seen_.reset();
    settings_ = Json::object();
    return settings_;
  }
  // An unchanged stamp returns the cached result, including the empty object left by a broken
  // file, so each broken version of the file is logged only once.
  if (seen_ && *seen_ == stamp) return settings_;
  seen_ = stamp;
  // The settings are reset before reading, so every early return below leaves them empty rather
  // than stale.
  settings_ = Json::object();
  auto text = util::read_file(file_);
  // Parsing with exceptions off yields a discarded value instead of throwing on bad JSON.
  Json parsed = text ? Json::parse(*text, nullptr, false) : Json();
  if (parsed.is_discarded() || !text) {
    log::write("app configuration " + file_.string() + " is not valid JSON; ignoring it");
    return settings_;
  }
  if (auto problem = settings_problem(parsed); !problem.empty()) {
    log::write("app configuration " + file_.string() + ": " + problem + "; ignoring it");
    return settings_;
  }
  settings_ = std::move(parsed);
  return settings_;
}

}  // namespace vexa::server::appconfig
