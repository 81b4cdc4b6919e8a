/*
 * Matches a method and a percent-encoded path against registered patterns. Patterns and paths are
 * split into segments the same way, and a route fits when the segment counts agree, literal
 * segments are equal and each "{name}" segment decodes to non-empty text. Among fitting routes
 * with the right method (HEAD also fits GET), the one with the most literal segments wins, and the
 * first one added wins a tie. Fitting routes under other methods are collected for a 405 answer.
 */
#include "http/router.hpp"

#include <algorithm>

#include "util/url.hpp"

namespace vexa::server::http {
namespace {

std::vector<std::string_view> split_path(std::string_view path) {
  std::vector<std::string_view> out;
  // Only one leading slash is dropped. "/a/b" gives ["a","b"], "/" gives [""], and "/a/" gives
  // ["a",""], so a trailing slash changes the segment count.
  if (path.starts_with('/')) path.remove_prefix(1);
  while (true) {
    auto slash = path.find('/');
    out.push_back(path.substr(0, slash));
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return out;
}

bool is_param(std::string_view segment) {
  // "{}" is too short to be a parameter and is matched literally.
  return segment.size() > 2 && segment.front() == '{' && segment.back() == '}';
}

}  // namespace

void Router::add(std::string method, const std::string& pattern, Handler handler, RouteOptions options) {
  Route route{std::move(method), {}, std::move(handler), options};
  for (auto s : split_path(pattern)) route.segments.emplace_back(s);
  routes_.push_back(std::move(route));
}

Router::Match Router::match(std::string_view method, std::string_view path) const {
  Match result;
  int best_literals = -1;  // a literal segment beats a parameter: "/a/fixed" wins over "/a/{x}"
  auto segments = split_path(path);
  for (const auto& route : routes_) {
    if (route.segments.size() != segments.size()) continue;
    std::vector<std::pair<std::string, std::string>> params;
    bool fits = true;
    int literals = 0;
    for (std::size_t i = 0; i < segments.size() && fits; ++i) {
      const std::string& want = route.segments[i];
      if (is_param(want)) {
        auto decoded = util::percent_decode(segments[i]);
        // A segment that fails to decode, or decodes to nothing, makes the whole route not fit.
        fits = decoded && !decoded->empty();
        if (fits) params.emplace_back(want.substr(1, want.size() - 2), std::move(*decoded));
      } else {
        fits = want == segments[i];
        ++literals;
      }
    }
    if (!fits) continue;
    bool same_method = route.method == method || (method == "HEAD" && route.method == "GET");
    // The strict comparison keeps the earlier route on equal literal counts.
    if (same_method && literals > best_literals) {
      best_literals = literals;
      result.handler = &route.handler;
      result.options = &route.options;
      result.params = std::move(params);
    } else if (!same_method && std::find(result.allowed_methods.begin(), result.allowed_methods.end(),
                                         route.method) == result.allowed_methods.end()) {
      result.allowed_methods.push_back(route.method);
    }
  }
  return result;
}

}  // namespace vexa::server::http
