/*
 * Parses absolute URL text into the Url parts that scope checks compare, and builds origins from
 * them. parse_url refuses whitespace and control bytes, then splits off the scheme, then the
 * fragment, then the query, and only then reads an authority. Because of that order, a '#' or '?'
 * ends the host. The port is either written and range-checked or the scheme's default, and
 * explicit_port records which. percent_decode stands apart and parse_url never calls it.
 */
#include "security/url.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace vexa::host::security {

namespace {

// Each byte goes through unsigned char because std::tolower on a negative char value is undefined
// behavior.
std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// The scheme must start with a letter and continue with letters, digits, '+', '-' or '.'. An empty
// scheme, as in ':foo', fails.
bool valid_scheme(std::string_view scheme) {
  if (scheme.empty() || !std::isalpha(static_cast<unsigned char>(scheme.front()))) return false;
  return std::all_of(scheme.begin(), scheme.end(),
                     [](unsigned char c) { return std::isalnum(c) || c == '+' || c == '-' || c == '.'; });
}

// Only for these schemes does parse_url insist on a '//' authority with a non-empty host.
bool needs_host(std::string_view scheme) {
  return scheme == "http" || scheme == "https" || scheme == "ws" || scheme == "wss";
}

}  // namespace

// Any other scheme gives 0, which Url stores as its port when none is written.
int default_port(std::string_view scheme) {
  if (scheme == "http" || scheme == "ws") return 80;
  if (scheme == "https" || scheme == "wss") return 443;
  return 0;
}

std::string Url::host_port() const {
  if (!explicit_port || port == default_port(scheme)) return host;
  return host + ":" + std::to_string(port);
}

std::string Url::origin() const { return scheme + "://" + host_port(); }

// Only '%' starts an escape; all other bytes are copied as they are. For example, 'a%2Fb' becomes
// 'a/b'.
std::optional<std::string> percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // There must be two characters after the '%', so a trailing '%4' fails.
    if (i + 2 >= text.size()) return std::nullopt;
    int value = 0;
    auto [ptr, ec] = std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16);
    // Both characters must parse fully in base 16, so '%4g' fails; a decoded zero byte fails too.
    if (ec != std::errc() || ptr != text.data() + i + 3 || value == 0) return std::nullopt;
    out += static_cast<char>(value);
    i += 2;
  }
  return out;
}

std::optional<Url> parse_url(std::string_view text) {
  // One such byte anywhere refuses the whole text; nothing is trimmed.
  if (std::any_of(text.begin(), text.end(), [](unsigned char c) { return c <= 0x20 || c == 0x7f; })) {
    return std::nullopt;
  }
  const auto colon = text.find(':');
  if (colon == std::string_view::npos || !valid_scheme(text.substr(0, colon))) return std::nullopt;
  Url url;
  url.scheme = lower(text.substr(0, colon));
  std::string_view rest = text.substr(colon + 1);

  if (const auto hash = rest.find('#'); hash != std::string_view::npos) {
    url.fragment = std::string(rest.substr(hash + 1));
    rest = rest.substr(0, hash);
  }
  if (const auto question = rest.find('?'); question != std::string_view::npos) {
    url.query = std::string(rest.substr(question + 1));
    rest = rest.substr(0, question);
  }

  // A backslash is a path separator to browsers in special schemes; refusing it avoids reading a host
  // differently from them.
  if (rest.find('\\') != std::string_view::npos) return std::nullopt;

  // Without a leading '//' the rest is all path, as in 'mailto:a@b'.
  if (rest.substr(0, 2) == "//") {
    url.has_authority = true;
    rest = rest.substr(2);
    const auto slash = rest.find('/');
    std::string_view authority = rest.substr(0, slash);
    url.path = slash == std::string_view::npos ? "" : std::string(rest.substr(slash));
    if (const auto at = authority.rfind('@'); at != std::string_view::npos) {
      url.has_userinfo = true;
      authority = authority.substr(at + 1);
    }
    std::string_view host = authority;
    std::string_view port;
    // A bracketed host keeps its brackets and may be followed only by ':port', so '[::1]x' fails.
    if (!authority.empty() && authority.front() == '[') {
      const auto close = authority.find(']');
      if (close == std::string_view::npos) return std::nullopt;
      host = authority.substr(0, close + 1);
      const std::string_view after = authority.substr(close + 1);
      if (!after.empty()) {
        if (after.front() != ':') return std::nullopt;
        port = after.substr(1);
      }
    } else if (const auto port_colon = authority.rfind(':'); port_colon != std::string_view::npos) {
      host = authority.substr(0, port_colon);
      port = authority.substr(port_colon + 1);
    }
    url.host = lower(host);
    if (url.host.find('%') != std::string::npos) return std::nullopt;
    if (!port.empty()) {
      int value = 0;
      auto [ptr, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
      // The port must parse completely and lie in 0..65535, so '70000' and '80x' fail.
      if (ec != std::errc() || ptr != port.data() + port.size() || value < 0 || value > 65535) {
        return std::nullopt;
      }
      url.port = value;
      url.explicit_port = true;
    } else {
      url.port = default_port(url.scheme);
    }
  } else {
    url.path = std::string(rest);
    url.port = default_port(url.scheme);
  }
  if (needs_host(url.scheme) && (!url.has_authority || url.host.empty())) return std::nullopt;
  return url;
}

}  // namespace vexa::host::security
