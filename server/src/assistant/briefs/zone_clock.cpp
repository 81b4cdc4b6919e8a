/*
 * Reads time zone offsets from TZif files. find_zone checks the name, then returns a cached
 * ZoneRules or builds one: by hand for UTC, or by parse for a file under the zoneinfo directory.
 * parse keeps the transition instants and the offset in force after each, and offset_at looks an
 * instant up among them.
 */
#include "assistant/briefs/zone_clock.hpp"

#include <algorithm>
#include <map>
#include <mutex>

#include "util/files.hpp"

namespace vexa::server::assistant::briefs {
namespace {

std::int64_t be(std::string_view s, std::size_t at, std::size_t bytes) {
  std::uint64_t v = 0;
  // Big-endian: bytes 00 00 01 00 read as 256. Four-byte values are sign-extended through int32,
  // so pre-epoch instants and offsets west of UTC come out negative.
  for (std::size_t i = 0; i < bytes; ++i) v = (v << 8) | static_cast<unsigned char>(s[at + i]);
  if (bytes == 4) return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
  return static_cast<std::int64_t>(v);
}

bool safe_name(std::string_view name) {
  // Rejects any name that could leave the zoneinfo directory: a leading slash, "..", or any
  // character outside letters, digits and / _ - +.
  if (name.empty() || name.size() > 64 || name.front() == '/' || name.find("..") != std::string_view::npos)
    return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' ||
           c == '_' || c == '-' || c == '+';
  });
}

}  // namespace

int ZoneRules::offset_at(std::int64_t t) const {
  // upper_bound finds the first transition after t, so an instant equal to a transition already
  // uses the new offset; fixed zones have no transitions and always give the initial offset.
  auto it = std::upper_bound(transitions_.begin(), transitions_.end(), t);
  if (it == transitions_.begin()) return initial_offset_;
  return offsets_after_[static_cast<std::size_t>(it - transitions_.begin() - 1)];
}

ZoneRules ZoneRules::fixed(std::string name, int offset) {
  ZoneRules rules;
  rules.name_ = std::move(name);
  rules.initial_offset_ = offset;
  return rules;
}

std::optional<ZoneRules> ZoneRules::parse(std::string name, std::string_view tzif) {
  struct Header {
    std::size_t isutcnt, isstdcnt, leapcnt, timecnt, typecnt, charcnt;
  };
  auto header = [&](std::size_t at) -> std::optional<Header> {
    // A header is 44 bytes: the TZif magic, a version byte at offset 4, then six big-endian counts
    // from byte 20.
    if (tzif.size() < at + 44 || tzif.substr(at, 4) != "TZif") return std::nullopt;
    auto n = [&](std::size_t k) { return static_cast<std::size_t>(be(tzif, at + 20 + 4 * k, 4)); };
    return Header{n(0), n(1), n(2), n(3), n(4), n(5)};
  };
  auto first = header(0);
  if (!first || first->typecnt == 0) return std::nullopt;
  std::size_t at = 44;
  std::size_t time_size = 4;
  Header h = *first;
  auto block_size = [](const Header& x, std::size_t ts) {
    // Bytes in one data block: the times and their type indices, 6-byte type records, abbreviation
    // characters, leap records of one time plus 4 bytes, and the two indicator arrays.
    return x.timecnt * ts + x.timecnt + x.typecnt * 6 + x.charcnt + x.leapcnt * (ts + 4) + x.isstdcnt +
           x.isutcnt;
  };
  // Version 2 and later repeat the data with 64-bit times after the first block.
  if (tzif.size() > 4 && tzif[4] >= '2') {
    // The second header begins right after the first block, whose times are 4 bytes each.
    std::size_t second_at = 44 + block_size(h, 4);
    auto second = header(second_at);
    if (!second || second->typecnt == 0) return std::nullopt;
    h = *second;
    at = second_at + 44;
    time_size = 8;
  }
  if (tzif.size() < at + block_size(h, time_size)) return std::nullopt;

  ZoneRules rules;
  rules.name_ = std::move(name);
  std::size_t times_at = at;
  std::size_t index_at = times_at + h.timecnt * time_size;
  std::size_t types_at = index_at + h.timecnt;
  auto type_offset = [&](std::size_t type) { return static_cast<int>(be(tzif, types_at + 6 * type, 4)); };
  for (std::size_t i = 0; i < h.timecnt; ++i) {
    std::size_t type = static_cast<unsigned char>(tzif[index_at + i]);
    // A type index at or past typecnt rejects the whole file.
    if (type >= h.typecnt) return std::nullopt;
    rules.transitions_.push_back(be(tzif, times_at + i * time_size, time_size));
    rules.offsets_after_.push_back(type_offset(type));
  }
  if (!std::is_sorted(rules.transitions_.begin(), rules.transitions_.end())) return std::nullopt;
  // Instants before the first transition take the first type's offset.
  rules.initial_offset_ = type_offset(0);
  return rules;
}

std::shared_ptr<const ZoneRules> find_zone(std::string_view name, const std::string& zoneinfo_dir) {
  if (!safe_name(name)) return nullptr;
  static std::mutex mu;
  static std::map<std::string, std::shared_ptr<const ZoneRules>, std::less<>> cache;
  std::string key = zoneinfo_dir + "\n" + std::string(name);
  {
    std::lock_guard lock(mu);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
  }
  // The lock is not held while the file is read, so two callers may both load the same zone;
  // emplace keeps whichever was stored first.
  std::shared_ptr<const ZoneRules> found;
  if (name == "UTC" || name == "Etc/UTC")
    found = std::make_shared<const ZoneRules>(ZoneRules::fixed(std::string(name), 0));
  if (!found) {
    auto text = util::read_file(zoneinfo_dir + "/" + std::string(name));
    if (text) {
      if (auto rules = ZoneRules::parse(std::string(name), *text))
        found = std::make_shared<const ZoneRules>(std::move(*rules));
    }
  }
  // Failed lookups are not cached, so an unknown name is looked up again on every call.
  if (!found) return nullptr;
  std::lock_guard lock(mu);
  cache.emplace(key, found);
  return found;
}

}  // namespace vexa::server::assistant::briefs
