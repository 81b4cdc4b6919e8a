#include "app/application.hpp"

#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>

#include "app/api_service.hpp"
#include "http/access_log.hpp"
#include "http/json.hpp"
#include "http/server.hpp"
#include "web/static_site.hpp"

namespace vexa::server::app {
namespace fs = std::filesystem;

namespace {

std::string url_host(const std::string& host) {
  return host.find(':') != std::string::npos ? "[" + host + "]" : host;
}

// Origins under which a browser reaches the web build served on `port`.
std::vector<std::string> web_origins(const std::string& host, unsigned short port) {
  std::string p = std::to_string(port);
  if (host == "127.0.0.1" || host == "localhost" || host == "0.0.0.0" || host == "::" || host == "::1")
    return {"http://127.0.0.1:" + p, "http://localhost:" + p};
  return {"http://" + url_host(host) + ":" + p};
}

void register_core_routes(http::Router& router) {
  router.add("GET", "/health", [](http::Request&) {
    return http::json_response(200, http::Json{{"ok", true}, {"version", VEXA_VERSION}});
  });
}

}  // namespace

int run(const config::Config& config, std::ostream& announce) {
  std::error_code ec;
  fs::create_directories(config.data_dir, ec);
  if (ec) {
    http::log_line("cannot create the data directory " + config.data_dir.string() + ": " + ec.message());
    return 1;
  }
  // The data directory holds keys and account data: owner only.
  fs::permissions(config.data_dir, fs::perms::owner_all, fs::perm_options::replace, ec);

  if (config.web_root && !fs::is_directory(*config.web_root, ec)) {
    http::log_line("the web root is not a directory: " + config.web_root->string());
    return 1;
  }

  http::Limits limits;
  limits.read_timeout = config.read_timeout;
  unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  // Declared before the server: connections refer to them until the server is gone.
  std::unique_ptr<web::StaticSite> site;
  std::unique_ptr<ApiService> api;
  http::Server server(limits, std::min(cores, 4u), 4);

  std::optional<unsigned short> web_port;
  if (config.web_root) site = std::make_unique<web::StaticSite>(*config.web_root);

  std::vector<std::string> origins = config.allowed_origins.value_or(config::default_origins());
  // The web build's own origin is known once its port is bound, so it is bound before the API.
  if (site) {
    auto bound = server.listen("web", config.host, config.web_port, *site);
    if (!bound) {
      http::log_line(bound.error().message);
      return 1;
    }
    web_port = *bound;
    for (auto& o : web_origins(config.host, *web_port)) origins.push_back(o);
  }
  api = std::make_unique<ApiService>(http::CorsPolicy(origins), config.max_body);
  register_core_routes(api->router());

  auto api_port = server.listen("api", config.host, config.port, *api);
  if (!api_port) {
    http::log_line(api_port.error().message);
    return 1;
  }

  announce << "vexa-server listening on http://" << url_host(config.host) << ":" << *api_port << std::endl;
  if (web_port) announce << "vexa-server web build on http://" << url_host(config.host) << ":" << *web_port << std::endl;

  server.run();
  http::log_line("vexa-server stopped");
  return 0;
}

}  // namespace vexa::server::app
