/*
 * Checks and loads the operator's partner list. parse_partners turns JSON text into Partner
 * records, testing each entry's slug, text fields and address with the helpers here, and records a
 * reason for every entry it rejects. read_partners loads the file and logs those reasons. Nothing
 * is cached, so each call reads the file again.
 */
#include "brokerage/partners.hpp"

#include <cctype>
#include <set>

#include "http/json.hpp"
#include "log/log.hpp"
#include "util/files.hpp"

namespace vexa::server::brokerage {
namespace {

// "north-wind2" passes. "North" fails on the capital letter, and a 65-character slug fails on
// length.
bool slug_ok(std::string_view s) {
  if (s.empty() || s.size() > 64) return false;
  for (char c : s)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return false;
  return true;
}

// A one-line text of at most `max` bytes without control characters.
bool plain(const nlohmann::json& v, std::size_t max, bool may_be_empty = false) {
  // A missing field arrives as JSON null and fails here, so fields that may be empty must still be
  // present as strings.
  if (!v.is_string()) return false;
  const auto& s = v.get_ref<const std::string&>();
  if ((!may_be_empty && s.empty()) || s.size() > max) return false;
  for (unsigned char c : s)
    if (c < 0x20 || c == 0x7F) return false;
  return true;
}

}  // namespace

bool safe_https_url(std::string_view url) {
  constexpr std::string_view scheme = "https://";
  if (url.size() <= scheme.size() || url.size() > 2000) return false;
  for (std::size_t i = 0; i < scheme.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
  for (unsigned char c : url)
    if (c <= 0x20 || c >= 0x7F || c == '"' || c == '\'' || c == '<' || c == '>' || c == '\\' || c == '`')
      return false;
  std::string_view rest = url.substr(scheme.size());
  std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  if (authority.empty() || authority.find('@') != std::string_view::npos) return false;
  std::string_view host = authority.substr(0, authority.rfind(':') == std::string_view::npos ? authority.size()
                                                                                             : authority.rfind(':'));
  if (host.empty()) return false;
  for (char c : host)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-')) return false;
  return true;
}

std::vector<Partner> parse_partners(std::string_view text, std::vector<std::string>& skipped) {
  std::vector<Partner> out;
  auto parsed = http::parse_json(text);
  if (!std::holds_alternative<nlohmann::json>(parsed)) {
    skipped.push_back("the file is not JSON");
    return out;
  }
  const auto& root = std::get<nlohmann::json>(parsed);
  const nlohmann::json* list = &root;
  // The root may be the list itself or an object holding it under "partners". An object without
  // that key stays the root and fails the array test below.
  if (root.is_object() && root.contains("partners")) list = &root["partners"];
  if (!list->is_array()) {
    skipped.push_back("the file holds no list of partners");
    return out;
  }
  std::set<std::string> seen;
  for (std::size_t i = 0; i < list->size(); ++i) {
    const auto& e = (*list)[i];
    std::string where = "entry " + std::to_string(i + 1);
    if (!e.is_object()) {
      skipped.push_back(where + " is not an object");
      continue;
    }
    // An absent key yields null JSON rather than an exception, so the is_string tests below reject
    // it.
    auto field = [&](const char* name) { return e.contains(name) ? e[name] : nlohmann::json(); };
    if (!field("slug").is_string() || !slug_ok(field("slug").get<std::string>())) {
      skipped.push_back(where + ": slug must be 1 to 64 of a-z, 0-9 and -");
      continue;
    }
    std::string slug = field("slug");
    // Appended in one expression: GCC 12 warns falsely (array-bounds) on short literals added one by one.
    std::string named = std::string(where).append(" (").append(slug).append("): ");
    if (!plain(field("displayName"), 100) || !plain(field("assetClass"), 60, true) ||
        !plain(field("disclosure"), 1000, true)) {
      skipped.push_back(named + "displayName, assetClass or disclosure is missing or too long");
      continue;
    }
    if (!field("url").is_string() || !safe_https_url(field("url").get<std::string>())) {
      skipped.push_back(named + "url must be an https address");
      continue;
    }
    // The duplicate test comes after every other check, so an invalid entry never reserves a slug,
    // and the first valid entry with a slug wins.
    if (!seen.insert(slug).second) {
      skipped.push_back(named + "the slug is used by an earlier entry");
      continue;
    }
    out.push_back({slug, field("displayName"), field("assetClass"), field("disclosure"), field("url")});
  }
  return out;
}

std::vector<Partner> read_partners(const std::filesystem::path& file) {
  std::error_code ec;
  // A file that is missing, or whose existence cannot be checked, means no partners and is not
  // logged. Only a failed read is logged.
  if (!std::filesystem::exists(file, ec)) return {};
  auto text = util::read_file(file);
  if (!text) {
    log::write("cannot read the partners file " + file.string());
    return {};
  }
  std::vector<std::string> skipped;
  auto partners = parse_partners(*text, skipped);
  for (const auto& s : skipped) log::write("partners file " + file.string() + ": " + s);
  return partners;
}

}  // namespace vexa::server::brokerage
