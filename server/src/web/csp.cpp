/*
 * Builds a Content-Security-Policy header that lets a page run its own inline scripts by hash
 * rather than allowing all inline script. inline_script_hashes scans the HTML for script elements
 * without regard to case, skips those with a `src` attribute, and hashes each remaining body with
 * SHA-256. content_security_policy places those hashes in script-src beside 'self', adds the given
 * connect sources, and fixes the other directives.
 */
#include "web/csp.hpp"

#include <algorithm>
#include <cctype>

#include "util/crypto.hpp"

namespace vexa::server::web {
namespace {

std::size_t find_ci(std::string_view text, std::string_view needle, std::size_t from) {
  // `from` is clamped to the text size, so a start past the end returns npos.
  auto it = std::search(text.begin() + static_cast<std::ptrdiff_t>(std::min(from, text.size())), text.end(),
                        needle.begin(), needle.end(), [](char a, char b) {
                          return std::tolower(static_cast<unsigned char>(a)) ==
                                 std::tolower(static_cast<unsigned char>(b));
                        });
  return it == text.end() ? std::string_view::npos : static_cast<std::size_t>(it - text.begin());
}

// Whether the attributes of a start tag name a `src`.
bool has_src(std::string_view attributes) {
  for (std::size_t at = find_ci(attributes, "src", 0); at != std::string_view::npos;
       at = find_ci(attributes, "src", at + 3)) {
    // The match must begin an attribute and be followed by '=', optionally after white space, so
    // "data-src=" or a bare word "src" does not count.
    bool starts = at == 0 || std::isspace(static_cast<unsigned char>(attributes[at - 1]));
    std::size_t after = at + 3;
    while (after < attributes.size() && std::isspace(static_cast<unsigned char>(attributes[after]))) ++after;
    if (starts && after < attributes.size() && attributes[after] == '=') return true;
  }
  return false;
}

}  // namespace

std::vector<std::string> inline_script_hashes(std::string_view html) {
  std::vector<std::string> hashes;
  std::size_t at = 0;
  while ((at = find_ci(html, "<script", at)) != std::string_view::npos) {
    std::size_t tag_end = html.find('>', at);
    if (tag_end == std::string_view::npos) break;
    // 7 is the length of "<script"; the attributes run from there up to the '>'.
    std::string_view attributes = html.substr(at + 7, tag_end - at - 7);
    std::size_t close = find_ci(html, "</script", tag_end);
    // A script that is never closed stops the scan, and it gets no hash.
    if (close == std::string_view::npos) break;
    if (!has_src(attributes)) {
      std::string_view body = html.substr(tag_end + 1, close - tag_end - 1);
      hashes.push_back("'sha256-" + util::base64_encode(util::sha256(body)) + "'");
    }
    // Adding 8 skips "</script", so the next search starts past this element.
    at = close + 8;
  }
  return hashes;
}

std::string content_security_policy(const std::vector<std::string>& connect_sources, std::string_view html) {
  std::string script_src = "script-src 'self'";
  // Each hash becomes its own source after 'self'.
  for (const auto& hash : inline_script_hashes(html)) script_src += " " + hash;
  std::string connect_src = "connect-src 'self'";
  for (const auto& source : connect_sources) connect_src += " " + source;
  return "default-src 'self'; " + script_src +
         "; style-src 'self' 'unsafe-inline'; font-src 'self' data:; img-src 'self' data: https:; " +
         connect_src + "; frame-src 'self'; object-src 'none'; base-uri 'none'; form-action 'none'; " +
         "frame-ancestors 'none'";
}

}  // namespace vexa::server::web
