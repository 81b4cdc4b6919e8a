// The host's URL parser against libcurl's: whenever the HTTP command's scope lets a URL through, libcurl,
// which makes the request, must read the same scheme, host and port from it. A URL libcurl refuses cannot
// reach anything, so it needs no agreement.
#include "security/url.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "check.hpp"
#include "config/deployment.hpp"
#include "security/url_scope.hpp"

namespace {

namespace security = vexa::host::security;

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::optional<std::string> part(CURLU* url, CURLUPart which, unsigned flags = 0) {
  char* text = nullptr;
  if (curl_url_get(url, which, &text, flags) != CURLUE_OK || !text) return std::nullopt;
  std::string out(text);
  curl_free(text);
  return out;
}

// The scope of a development build (more rules to get through): the backend, one further https host, and the
// local development servers.
const security::UrlScope& scope() {
  static const security::UrlScope instance = [] {
    vexa::host::config::Deployment deployment;
    deployment.backend_url = "http://127.0.0.1:3001";
    deployment.http_hosts = {"updates.vexa.example"};
    deployment.development_servers = {"http://127.0.0.1:3002", "http://localhost:3002"};
    deployment.development_build = true;
    return security::http_scope(deployment);
  }();
  return instance;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const auto ours = security::parse_url(text);
  security::opener_allows(text);
  if (!ours || !scope().allows(*ours)) return 0;

  // The flags libcurl's own transfers read CURLOPT_URL with.
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> theirs(curl_url(), curl_url_cleanup);
  if (curl_url_set(theirs.get(), CURLUPART_URL, text.c_str(),
                   CURLU_NON_SUPPORT_SCHEME | CURLU_ALLOW_SPACE | CURLU_GUESS_SCHEME) != CURLUE_OK)
    return 0;
  const auto scheme = part(theirs.get(), CURLUPART_SCHEME);
  const auto host = part(theirs.get(), CURLUPART_HOST);
  const auto port = part(theirs.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
  FUZZ_CHECK(scheme && lower(*scheme) == ours->scheme, "libcurl reads the same scheme");
  FUZZ_CHECK(host && lower(*host) == ours->host, "libcurl reads the same host");
  FUZZ_CHECK(port && std::atoi(port->c_str()) == ours->port, "libcurl reads the same port");
  return 0;
}
