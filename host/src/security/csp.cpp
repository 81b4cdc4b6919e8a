/*
 * Builds the Content-Security-Policy header value from the deployment. Each directive lists its
 * sources once, in the order they were added, and the directives are joined with "; ". Development
 * servers join connect-src only in development builds, and the backend URL is reduced to its
 * origin plus the matching WebSocket source.
 */
#include "security/csp.hpp"

#include <vector>

#include "security/url.hpp"

namespace vexa::host::security {

namespace {

class Directive {
 public:
  explicit Directive(std::string_view name) : text_(name) {}
  // Empty sources are skipped, so optional deployment entries left empty add nothing; a repeated
  // source is dropped, so 'self' appears once.
  Directive& add(std::string_view source) {
    if (source.empty()) return *this;
    for (const auto& seen : sources_) {
      if (seen == source) return *this;
    }
    sources_.emplace_back(source);
    text_ += ' ';
    text_ += source;
    return *this;
  }
  template <typename Range>
  Directive& add_all(const Range& sources) {
    for (const auto& source : sources) add(source);
    return *this;
  }
  // A directive with no sources prints 'none', so an empty frame-source list forbids every frame.
  std::string text() const { return sources_.empty() ? text_ + " 'none'" : text_; }

 private:
  std::string text_;
  std::vector<std::string> sources_;
};

}  // namespace

std::string content_security_policy(const config::Deployment& deployment,
                                    std::span<const std::string_view> inline_script_hashes) {
  const std::vector<std::string_view> no_sources;
  const auto& dev = deployment.development_build ? deployment.development_servers : no_sources;

  // The backend over its own scheme plus the matching WebSocket scheme.
  std::string backend = std::string(deployment.backend_url);
  std::string backend_socket;
  if (auto url = parse_url(deployment.backend_url)) {
    backend = url->origin();
    backend_socket = (url->scheme == "https" ? "wss://" : "ws://") + url->host_port();
  }

  // Our own inline scripts go in by hash: an injected inline script then has no way to run.
  Directive script_src("script-src");
  script_src.add("'self'").add_all(inline_script_hashes);

  Directive connect_src("connect-src");
  connect_src.add("'self'")
      .add(backend)
      .add(backend_socket)
      .add_all(deployment.analytics_sources)
      .add(deployment.error_reporting_ingest)
      .add_all(dev);

  // The directives appear in this fixed order, and each one is rendered through text(), so an
  // empty list still yields 'none'.
  const std::vector<std::string> policy = {
      Directive("default-src").add("'self'").text(),
      script_src.text(),
      Directive("style-src").add("'self'").add("'unsafe-inline'").text(),
      Directive("font-src").add("'self'").add("data:").text(),
      connect_src.text(),
      Directive("img-src").add("'self'").add("data:").add("https:").text(),
      Directive("frame-src").add_all(deployment.chart_widget_frame_sources).text(),
  };
  std::string header;
  for (const auto& directive : policy) {
    if (!header.empty()) header += "; ";
    header += directive;
  }
  return header;
}

}  // namespace vexa::host::security
