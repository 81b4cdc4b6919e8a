#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// Partner brokers where a person can open an account, from a JSON file the operator keeps:
//   [{"slug": "northwind", "displayName": "Northwind Brokerage", "assetClass": "Stocks & ETFs",
//     "disclosure": "Paid partnership.", "url": "https://northwind.example/open"}, ...]
// (or the same list under "partners"). The file is read on every request, so edits apply at once.
namespace vexa::server::brokerage {

struct Partner {
  std::string slug;  // 1 to 64 of a-z, 0-9 and "-"
  std::string display_name;
  std::string asset_class;
  std::string disclosure;
  std::string url;  // https only
};

// An https address with a host and nothing a browser or a shell could misread (blanks, quotes, control
// characters, backslashes, credentials).
bool safe_https_url(std::string_view url);

// The valid partners of the file's text, in file order; an entry with a missing field, an unsafe address
// or a repeated slug is left out and described in `skipped`.
std::vector<Partner> parse_partners(std::string_view text, std::vector<std::string>& skipped);

// The partners of the file; none when it does not exist or cannot be read (logged).
std::vector<Partner> read_partners(const std::filesystem::path& file);

}  // namespace vexa::server::brokerage
