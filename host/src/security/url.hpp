#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vexa::host::security {

// The parts of an absolute URL that scope checks look at. Scheme and host are lower-cased; `port` is the
// explicit port or the scheme's default (0 when the scheme has none).
struct Url {
  std::string scheme;
  bool has_authority = false;
  bool has_userinfo = false;
  std::string host;
  int port = 0;
  bool explicit_port = false;
  std::string path;
  std::string query;
  std::string fragment;

  // "scheme://host[:port]" with the port only when it is not the scheme's default.
  std::string origin() const;
  std::string host_port() const;
};

// Returns nothing for text that is not an absolute URL we can reason about (no scheme, bad port, spaces or
// control characters, an empty host where the scheme needs one).
std::optional<Url> parse_url(std::string_view text);

int default_port(std::string_view scheme);

// Decodes %XX escapes; nothing on a malformed escape or an encoded NUL.
std::optional<std::string> percent_decode(std::string_view text);

}  // namespace vexa::host::security
