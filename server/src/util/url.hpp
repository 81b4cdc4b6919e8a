#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vexa::server::util {

// Decodes %XX escapes. With `plus_as_space` a '+' becomes a blank (form and query encoding).
// Returns nothing for a malformed escape.
std::optional<std::string> percent_decode(std::string_view text, bool plus_as_space = false);

// Encodes everything but the unreserved characters of RFC 3986.
std::string percent_encode(std::string_view text);

using QueryParams = std::vector<std::pair<std::string, std::string>>;

// Splits "a=1&b=two" (also application/x-www-form-urlencoded bodies). Malformed pairs are skipped.
QueryParams parse_query(std::string_view query);

// First value of `key`, if any.
std::optional<std::string> find_param(const QueryParams& params, std::string_view key);

// Builds "a=1&b=two" with both sides encoded.
std::string build_query(const QueryParams& params);

}  // namespace vexa::server::util
