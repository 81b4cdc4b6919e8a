#pragma once

#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "text/text.hpp"

namespace vexa::server::appconfig {

using Json = nlohmann::json;

// What the app asks with: GET /app/config?app=&platform=&version=&locale=
struct ConfigQuery {
  std::string platform;
  std::string version;
  text::Lang lang = text::Lang::en;
};

// The answer for one app from the operator's settings: `versionStatus` ("ok", "update_available" or
// "update_required"), `latestVersion`, `forceUpdate` (only when the app is older than the minimum version),
// `announcement`. Every field null (and "ok") when there are no settings.
// Texts in the settings may be plain strings or {"en": ..., "es": ...}.
Json answer(const Json& settings, const ConfigQuery& query);

// Problems with the operator's settings (for the log); empty when they are fine.
std::string settings_problem(const Json& settings);

// The operator file, read again whenever it changes on disk. A missing file means no settings; a broken one
// is reported once in the log and treated as missing, so the app keeps working.
class SettingsFile {
 public:
  explicit SettingsFile(std::filesystem::path file);
  Json current();

 private:
  std::filesystem::path file_;
  std::mutex mutex_;
  std::optional<std::filesystem::file_time_type> seen_;
  Json settings_ = Json::object();
};

}  // namespace vexa::server::appconfig
