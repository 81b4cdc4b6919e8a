#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vexa::server::config {

struct Config {
  std::string host = "127.0.0.1";
  std::uint16_t port = 3001;
  std::filesystem::path data_dir;
  std::optional<std::filesystem::path> web_root;
  std::uint16_t web_port = 3002;
  // Origins whose pages may call the API. When not given, `default_origins` applies; the web build's
  // actual origin is added at start either way.
  std::optional<std::vector<std::string>> allowed_origins;
  // Development build: local sign-in pages in place of the identity providers, diagnostics routes.
  bool dev = false;
  // Longest time a request's header and body may take to arrive.
  std::chrono::milliseconds read_timeout{15'000};
  // Largest JSON request body.
  std::size_t max_body = 1024 * 1024;
  // Where clients reach this server (links in reset mails, update downloads). Default: http://HOST:PORT.
  std::optional<std::string> public_url;
  // Silence after which an event stream sends a keep-alive comment.
  std::chrono::milliseconds stream_heartbeat{15'000};
  // Lifetime of access tokens.
  std::chrono::seconds access_token_lifetime{15 * 60};
  // Time of the simulated market: "real", "fixed:<ISO instant>" or "accelerated:<factor>[@<ISO instant>]".
  std::string clock = "real";
  // An OpenAI-compatible chat-completions server that writes the assistant's answers ("http://host:port/v1");
  // none: the built-in answerer.
  std::optional<std::string> model_url;
  std::string model = "default";
  // Owner-only file holding the model server's key.
  std::optional<std::filesystem::path> model_key_file;
  // Sign-in requests (guests, registrations, upgrades, logins, reset mails) one address may make of each
  // kind per 10 minutes; unset keeps each kind's own default.
  std::optional<std::size_t> auth_rate_limit;
  // Open connections and event streams, in all and per caller address.
  std::size_t max_connections = 10'000;
  std::size_t max_connections_per_address = 512;
  std::size_t max_streams = 8'000;
  std::size_t max_streams_per_address = 64;
  // Brokerage links through the local stand-in of the aggregation service (its connect page links a
  // simulated broker). Unset: on in a development build, off otherwise.
  std::optional<bool> brokerage;
  // The operator's list of partner brokers (JSON); unset: partners.json in the data directory. No file, no
  // partners.
  std::optional<std::filesystem::path> partners_file;
  // How long a database write waits for another one before the request is answered "busy".
  std::chrono::milliseconds db_busy_timeout{5'000};
};

std::vector<std::string> default_origins();

// 127.x.y.z, ::1 or localhost.
bool is_loopback(std::string_view host);

// Looks an environment variable up; nothing when unset.
using Environment = std::function<std::optional<std::string>(std::string_view)>;
Environment process_environment();

struct ShowHelp {};
struct ShowVersion {};
struct Invalid {
  std::string message;
};
using ParseResult = std::variant<Config, ShowHelp, ShowVersion, Invalid>;

// Flags win over environment variables, which win over the defaults. `args` excludes the program name.
ParseResult parse(const std::vector<std::string>& args, const Environment& env);

std::string usage();

}  // namespace vexa::server::config
