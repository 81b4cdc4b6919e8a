#include "http/access_log.hpp"

#include <array>
#include <cctype>
#include <cstdio>

#include "log/log.hpp"
#include "util/url.hpp"

namespace vexa::server::http {
namespace {

bool secret_name(std::string_view name) {
  static constexpr std::array<std::string_view, 10> fragments = {
      "token", "code", "session", "state", "nonce", "password", "secret", "key", "auth", "sig"};
  std::string lower;
  for (char c : name) lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  for (auto f : fragments) {
    if (lower.find(f) != std::string::npos) return true;
  }
  return false;
}

}  // namespace

std::string redact_query(std::string_view query) {
  std::string out;
  while (!query.empty()) {
    auto amp = query.find('&');
    std::string_view pair = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
    auto eq = pair.find('=');
    std::string_view name = pair.substr(0, eq);
    if (!out.empty()) out.push_back('&');
    out += name;
    if (eq != std::string_view::npos) {
      out.push_back('=');
      // Handlers read names decoded ("%74oken" is "token"), so the name is judged as they will read it; one
      // that does not decode is read by nobody, and its value is kept out of the log all the same.
      auto decoded = util::percent_decode(name, true);
      out += !decoded || secret_name(*decoded) ? std::string_view("***") : pair.substr(eq + 1);
    }
  }
  return out;
}

std::string access_log_line(std::string_view listener, std::string_view method, std::string_view path,
                            std::string_view query, int status, std::chrono::microseconds elapsed) {
  char ms[32];
  std::snprintf(ms, sizeof ms, "%.1fms", static_cast<double>(elapsed.count()) / 1000.0);
  std::string line = log::single_line(listener);
  line += ' ';
  line += log::single_line(method);
  line += ' ';
  line += log::single_line(path);
  if (!query.empty()) {
    line += '?';
    line += log::single_line(redact_query(query));
  }
  line += ' ';
  line += std::to_string(status);
  line += ' ';
  line += ms;
  return line;
}

}  // namespace vexa::server::http
