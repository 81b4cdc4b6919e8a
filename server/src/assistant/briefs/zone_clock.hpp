#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Offsets of any IANA time zone from the system's zone database (TZif files), since the standard library
// of the build has none. Users pick their briefing zone from every zone their system knows, not only the
// exchanges' few.
namespace vexa::server::assistant::briefs {

class ZoneRules {
 public:
  // Seconds east of UTC at the UTC instant `t` (seconds since the epoch).
  int offset_at(std::int64_t t) const;
  const std::string& name() const { return name_; }

  // Parses a TZif file's content (version 2 or later data is used when present).
  static std::optional<ZoneRules> parse(std::string name, std::string_view tzif);
  static ZoneRules fixed(std::string name, int offset);

 private:
  std::string name_;
  std::vector<std::int64_t> transitions_;  // UTC instants, ascending
  std::vector<int> offsets_after_;         // offset in force from each transition on
  int initial_offset_ = 0;
};

// Looks a zone up by name ("Europe/Madrid", "UTC") in `zoneinfo_dir`; nothing for unknown or unsafe names.
// Loaded zones are kept.
std::shared_ptr<const ZoneRules> find_zone(std::string_view name,
                                           const std::string& zoneinfo_dir = "/usr/share/zoneinfo");

}  // namespace vexa::server::assistant::briefs
