/*
 * Serves the files of a web build from a canonical root directory. resolve turns a still-encoded
 * request path into a file, the app's index.html, not-found or forbidden. StaticSite::handle reads
 * that file, adds security and cache headers, and answers every error through refuse as plain
 * text. HTML files get a policy built from the page's own content and the origins given to
 * allow_connections_to.
 */
#include "web/static_site.hpp"

#include <fstream>
#include <sstream>
#include <system_error>

#include "util/url.hpp"
#include "web/csp.hpp"
#include "vexa/common/mime.hpp"

namespace vexa::server::web {
namespace fs = std::filesystem;

namespace {

// Compares whole components, so "/srv/web2" is not inside "/srv/web"; both paths must be canonical
// for the result to hold.
bool inside(const fs::path& root, const fs::path& candidate) {
  auto r = root.begin();
  auto c = candidate.begin();
  for (; r != root.end(); ++r, ++c) {
    if (c == candidate.end() || *r != *c) return false;
  }
  return true;
}

std::optional<std::string> read_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream out;
  out << in.rdbuf();
  // A read error after a successful open also counts as no file, and handle then answers 404.
  if (in.bad()) return std::nullopt;
  return std::move(out).str();
}

// An existing regular file whose real location is still under the root.
std::optional<fs::path> real_file(const fs::path& root, const fs::path& candidate) {
  std::error_code ec;
  if (!fs::is_regular_file(candidate, ec)) return std::nullopt;
  // canonical follows symbolic links, so a link inside the root that points elsewhere fails the
  // inside check.
  fs::path real = fs::canonical(candidate, ec);
  if (ec || !inside(root, real)) return std::nullopt;
  return real;
}

}  // namespace

Resolution resolve(const fs::path& root, std::string_view raw_path) {
  using Kind = Resolution::Kind;
  auto decoded = util::percent_decode(raw_path);
  // Decoding comes first, so "%2e%2e" and encoded separators are checked as what they decode to; a
  // path that fails to decode or does not start with '/' is refused.
  if (!decoded || decoded->empty() || decoded->front() != '/') return {Kind::forbidden, {}};
  const std::string& path = *decoded;
  if (path.find('\0') != std::string::npos || path.find('\\') != std::string::npos)
    return {Kind::forbidden, {}};

  fs::path candidate = root;
  std::string_view rest = std::string_view(path).substr(1);
  std::string_view last;
  while (!rest.empty()) {
    auto slash = rest.find('/');
    std::string_view segment = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    if (segment == "..") return {Kind::forbidden, {}};
    // Repeated slashes and "." segments are skipped; ".." has already been refused above rather
    // than resolved.
    if (segment.empty() || segment == ".") continue;
    candidate /= std::string(segment);
    last = segment;
  }

  std::error_code ec;
  // A trailing slash or a directory is served through its index.html: "/docs/" becomes
  // root/docs/index.html.
  if (path.back() == '/' || fs::is_directory(candidate, ec)) candidate /= "index.html";
  if (fs::exists(candidate, ec)) {
    if (auto real = real_file(root, candidate)) return {Kind::file, *real};
    return {Kind::forbidden, {}};
  }
  // "/watchlists/main" is a route of the app, "/missing.js" is a missing file.
  if (last.find('.') == std::string_view::npos) {
    // "/watchlists/main" ends in "main", which has no dot, so it falls back to the root
    // index.html; "/" with no index.html also gets here, fails the same lookup and ends as
    // not_found.
    if (auto index = real_file(root, root / "index.html")) return {Kind::fallback, *index};
  }
  return {Kind::not_found, {}};
}

// canonical throws when the root does not exist, so construction fails instead of leaving a
// missing directory to serve from.
StaticSite::StaticSite(const fs::path& root) : root_(fs::canonical(root)) {}

std::size_t StaticSite::body_limit(const http::Request&) const { return 64 * 1024; }

http::Response StaticSite::refuse(const http::Request&, int status) const {
  switch (status) {
    case 400:
      return http::text_response(400, "Bad request\n");
    case 403:
      return http::text_response(403, "Forbidden\n");
    case 404:
      return http::text_response(404, "Not found\n");
    case 405:
      return http::text_response(405, "Method not allowed\n");
    case 413:
      return http::text_response(413, "Request body too large\n");
    case 431:
      return http::text_response(431, "Request headers too large\n");
    case 429:
      return http::text_response(429, "Too many open connections from your address\n");
    case 503:
      return http::text_response(503, "Too many open connections; try again shortly\n");
    default:
      return http::text_response(status, "Server error\n");
  }
}

http::Response StaticSite::handle(http::Request& request) {
  if (request.method != "GET" && request.method != "HEAD") {
    auto r = refuse(request, 405);
    r.headers.set("Allow", "GET, HEAD");
    return r;
  }
  Resolution where = resolve(root_, request.path);
  if (where.kind == Resolution::Kind::forbidden) return refuse(request, 403);
  if (where.kind == Resolution::Kind::not_found) return refuse(request, 404);
  auto content = read_file(where.file);
  // The file can disappear between resolve and the read; that is answered as not found.
  if (!content) return refuse(request, 404);

  http::Response r;
  r.status = 200;
  // The type comes from the resolved file, so an app route that fell back is served with
  // index.html's HTML type.
  std::string type(common::mime_type(where.file.filename().string()));
  if (type.starts_with("text/html")) {
    r.headers.set("Content-Security-Policy", content_security_policy(connect_sources_, *content));
    r.headers.set("X-Frame-Options", "DENY");
    r.headers.set("Referrer-Policy", "no-referrer");
  }
  r.headers.set("Content-Type", std::move(type));
  r.headers.set("X-Content-Type-Options", "nosniff");
  // Bundled assets carry a content hash in their names; everything else must be revalidated.
  bool hashed_asset = request.path.starts_with("/assets/") && where.kind == Resolution::Kind::file;
  // Only real files under /assets/ are cached for a year; an /assets/ path that fell back to
  // index.html keeps no-cache, so the app shell is not held in caches.
  r.headers.set("Cache-Control", hashed_asset ? "public, max-age=31536000, immutable" : "no-cache");
  r.body = std::move(*content);
  return r;
}

}  // namespace vexa::server::web
