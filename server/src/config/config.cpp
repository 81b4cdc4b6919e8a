/*
 * Builds the server Config from defaults, then environment variables, then command-line flags.
 * Each value goes through apply, which checks it and sets one field. Both sources are matched
 * against the options table: all environment variables are read first, in table order, and then
 * each argument is looked up by its flag, so a flag overrides the environment. Any bad value ends
 * parsing with an Invalid message. After all settings are applied, dev mode is refused unless the
 * host is a loopback address.
 */
#include "config/config.hpp"

#include <charconv>
#include <cstdlib>

#include "market/time/clock.hpp"

namespace vexa::server::config {
namespace {

// One setting: its command-line flag, its environment variable, and whether the flag takes a
// value. Only --dev takes none.
struct Option {
  std::string_view flag;
  std::string_view env;
  bool takes_value;
};

constexpr Option options[] = {
    {"--host", "VEXA_HOST", true},
    {"--port", "VEXA_PORT", true},
    {"--data-dir", "VEXA_DATA_DIR", true},
    {"--web-root", "VEXA_WEB_ROOT", true},
    {"--web-port", "VEXA_WEB_PORT", true},
    {"--allowed-origins", "VEXA_ALLOWED_ORIGINS", true},
    {"--dev", "VEXA_DEV", false},
    {"--read-timeout", "VEXA_READ_TIMEOUT", true},
    {"--max-body", "VEXA_MAX_BODY", true},
    {"--public-url", "VEXA_PUBLIC_URL", true},
    {"--access-token-ttl", "VEXA_ACCESS_TOKEN_TTL", true},
    {"--stream-heartbeat", "VEXA_STREAM_HEARTBEAT", true},
    {"--clock", "VEXA_CLOCK", true},
    {"--model-url", "VEXA_MODEL_URL", true},
    {"--model", "VEXA_MODEL", true},
    {"--model-key-file", "VEXA_MODEL_KEY_FILE", true},
    {"--auth-rate-limit", "VEXA_AUTH_RATE_LIMIT", true},
    {"--max-connections", "VEXA_MAX_CONNECTIONS", true},
    {"--max-connections-per-address", "VEXA_MAX_CONNECTIONS_PER_ADDRESS", true},
    {"--max-streams", "VEXA_MAX_STREAMS", true},
    {"--max-streams-per-address", "VEXA_MAX_STREAMS_PER_ADDRESS", true},
    {"--db-busy-timeout", "VEXA_DB_BUSY_TIMEOUT", true},
    {"--brokerage", "VEXA_BROKERAGE", true},
    {"--partners-file", "VEXA_PARTNERS_FILE", true},
};

// The whole text must be a plain decimal number no greater than max. "65536" with max 65535, "",
// "+5", " 5" and "5s" all give nullopt.
std::optional<unsigned long> parse_number(std::string_view text, unsigned long max) {
  unsigned long value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc{} || end != text.data() + text.size() || value > max) return std::nullopt;
  return value;
}

// Splits on commas, trims only space characters from each item and drops empty items: " a, ,b "
// gives ["a", "b"].
std::vector<std::string> split_list(std::string_view text) {
  std::vector<std::string> out;
  while (!text.empty()) {
    auto comma = text.find(',');
    std::string_view item = text.substr(0, comma);
    text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
    while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
    while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
    if (!item.empty()) out.emplace_back(item);
  }
  return out;
}

// Only these exact lowercase spellings count as true; "TRUE", "0" and "" are false.
bool truthy(std::string_view v) { return v == "1" || v == "true" || v == "yes" || v == "on"; }

// A variable that is set but empty counts as unset and falls through to the next choice. The last
// choice is a folder under the working directory.
std::filesystem::path default_data_dir(const Environment& env) {
  if (auto xdg = env("XDG_DATA_HOME"); xdg && !xdg->empty())
    return std::filesystem::path(*xdg) / "vexa-server";
  if (auto home = env("HOME"); home && !home->empty())
    return std::filesystem::path(*home) / ".local" / "share" / "vexa-server";
  return std::filesystem::path(".") / "vexa-server-data";
}

// Applies one setting; a message on a bad value.
std::optional<std::string> apply(Config& c, std::string_view flag, const std::string& value) {
  // Produces messages such as --port: not a port number (0 to 65535): "abc".
  auto bad = [&](std::string_view why) {
    return std::string(flag) + ": " + std::string(why) + ": \"" + value + "\"";
  };
  if (flag == "--host") {
    if (value.empty()) return bad("empty host");
    c.host = value;
  } else if (flag == "--port" || flag == "--web-port") {
    // Port 0 passes here; the help text says it picks a free port.
    auto n = parse_number(value, 65535);
    if (!n) return bad("not a port number (0 to 65535)");
    (flag == "--port" ? c.port : c.web_port) = static_cast<std::uint16_t>(*n);
  } else if (flag == "--data-dir") {
    if (value.empty()) return bad("empty path");
    c.data_dir = value;
  } else if (flag == "--web-root") {
    if (value.empty()) return bad("empty path");
    c.web_root = std::filesystem::path(value);
  } else if (flag == "--allowed-origins") {
    c.allowed_origins = split_list(value);
  } else if (flag == "--dev") {
    // A bare --dev arrives with an empty value and turns dev on; --dev=no turns it off.
    c.dev = value.empty() || truthy(value);
  } else if (flag == "--read-timeout") {
    auto n = parse_number(value, 3600);
    // parse_number accepts 0, so each duration and count refuses it separately.
    if (!n || *n == 0) return bad("not a number of seconds (1 to 3600)");
    c.read_timeout = std::chrono::seconds(*n);
  } else if (flag == "--public-url") {
    std::string url = value;
    while (!url.empty() && url.back() == '/') url.pop_back();
    if (!url.starts_with("http://") && !url.starts_with("https://")) return bad("not an http(s) address");
    c.public_url = url;
  } else if (flag == "--access-token-ttl") {
    auto n = parse_number(value, 24 * 3600);
    if (!n || *n == 0) return bad("not a number of seconds (1 to 86400)");
    c.access_token_lifetime = std::chrono::seconds(*n);
  } else if (flag == "--stream-heartbeat") {
    auto n = parse_number(value, 3600);
    if (!n || *n == 0) return bad("not a number of seconds (1 to 3600)");
    c.stream_heartbeat = std::chrono::seconds(*n);
  } else if (flag == "--clock") {
    // Only validated here: c.clock keeps the original text.
    if (auto spec = market::parse_clock(value); !spec) return bad(spec.error().message);
    c.clock = value;
  } else if (flag == "--model-url") {
    if (!value.starts_with("http://")) return bad("the model server's address must start with http://");
    c.model_url = value;
  } else if (flag == "--model") {
    if (value.empty()) return bad("the model name is empty");
    c.model = value;
  } else if (flag == "--model-key-file") {
    c.model_key_file = std::filesystem::path(value);
  } else if (flag == "--auth-rate-limit") {
    auto n = parse_number(value, 1'000'000);
    if (!n || *n == 0) return bad("not a number of requests (1 to 1000000)");
    c.auth_rate_limit = *n;
  } else if (flag == "--max-connections" || flag == "--max-connections-per-address" ||
             flag == "--max-streams" || flag == "--max-streams-per-address") {
    auto n = parse_number(value, 1'000'000);
    if (!n || *n == 0) return bad("not a count (1 to 1000000)");
    (flag == "--max-connections"                ? c.max_connections
     : flag == "--max-connections-per-address" ? c.max_connections_per_address
     : flag == "--max-streams"                  ? c.max_streams
                                                : c.max_streams_per_address) = *n;
  } else if (flag == "--db-busy-timeout") {
    auto n = parse_number(value, 600'000);
    if (!n || *n == 0) return bad("not a number of milliseconds (1 to 600000)");
    c.db_busy_timeout = std::chrono::milliseconds(*n);
  } else if (flag == "--brokerage") {
    // Exactly "on" or "off"; unlike --dev, spellings such as "1" or "true" are refused.
    if (value != "on" && value != "off") return bad("not on or off");
    c.brokerage = value == "on";
  } else if (flag == "--partners-file") {
    if (value.empty()) return bad("empty path");
    c.partners_file = std::filesystem::path(value);
  } else if (flag == "--max-body") {
    // At most 1 << 30 = 1073741824 bytes.
    auto n = parse_number(value, 1ul << 30);
    if (!n || *n == 0) return bad("not a byte count");
    c.max_body = *n;
  }
  // Every flag in options has a branch above. A new option needs one too, or its value is silently
  // ignored.
  return std::nullopt;
}

}  // namespace

// The origins that the help text lists as the --allowed-origins default.
std::vector<std::string> default_origins() {
  return {"vexa-app://app", "http://127.0.0.1:3002", "http://localhost:3002"};
}

Environment process_environment() {
  // Reads the process environment on each call. An unset variable gives nullopt, and one set but
  // empty gives an empty string.
  return [](std::string_view name) -> std::optional<std::string> {
    const char* v = std::getenv(std::string(name).c_str());
    if (!v) return std::nullopt;
    return std::string(v);
  };
}

ParseResult parse(const std::vector<std::string>& args, const Environment& env) {
  Config c;
  c.data_dir = default_data_dir(env);

  // Environment values are applied first, so a later flag for the same setting overwrites them. A
  // bad environment value fails parsing before --help or --version is seen.
  for (const auto& o : options) {
    auto v = env(o.env);
    if (!v) continue;
    if (!o.takes_value) {
      // Only --dev takes no value. From the environment it needs a truthy spelling, so VEXA_DEV
      // set but empty leaves dev off, while a bare --dev flag turns it on.
      c.dev = truthy(*v);
      continue;
    }
    // The message names the variable, e.g. --port: not a port number (0 to 65535): "x" (from
    // VEXA_PORT).
    if (auto error = apply(c, o.flag, *v)) return Invalid{*error + " (from " + std::string(o.env) + ")"};
  }

  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    if (arg == "--help" || arg == "-h") return ShowHelp{};
    if (arg == "--version") return ShowVersion{};
    std::string_view name = arg;
    std::optional<std::string> inline_value;
    // Only arguments starting with "--" are split, at their first "=": "--port=8080" gives the
    // name "--port" and the value "8080".
    if (auto eq = arg.find('='); eq != std::string_view::npos && arg.starts_with("--")) {
      name = arg.substr(0, eq);
      inline_value = std::string(arg.substr(eq + 1));
    }
    const Option* option = nullptr;
    // Flags match exactly, so an abbreviation is an unknown option.
    for (const auto& o : options) {
      if (o.flag == name) option = &o;
    }
    if (!option) return Invalid{"unknown option \"" + std::string(arg) + "\""};
    std::string value;
    if (!option->takes_value) {
      value = inline_value.value_or("");
    } else if (inline_value) {
      value = *inline_value;
    } else {
      // A value option written without "=" takes the next argument whatever it is, even one
      // starting with "--". At the end of the list it is an error.
      if (i + 1 >= args.size()) return Invalid{std::string(name) + " needs a value"};
      value = args[++i];
    }
    if (auto error = apply(c, option->flag, value)) return Invalid{*error};
  }
  // Development routes sign anyone in and open diagnostics: never on an address others can reach.
  if (c.dev && !is_loopback(c.host))
    return Invalid{"--dev: development routes are only served on a loopback address (127.0.0.1, ::1 or "
                   "localhost), not on \"" + c.host + "\"; drop --dev or listen on a loopback address"};
  return c;
}

bool is_loopback(std::string_view host) {
  // Only these spellings and dotted-decimal 127.x.y.z addresses count; any other name is refused.
  if (host == "localhost" || host == "::1" || host == "[::1]") return true;
  // 127.0.0.0/8, written as four decimal parts.
  if (!host.starts_with("127.")) return false;
  int parts = 0;
  for (std::string_view rest = host; !rest.empty();) {
    auto dot = rest.find('.');
    std::string_view part = rest.substr(0, dot);
    rest = dot == std::string_view::npos ? std::string_view{} : rest.substr(dot + 1);
    // A trailing dot, as in "127.0.0.1.", is refused. An empty part, as in "127..0.1", fails
    // parse_number below.
    if (dot != std::string_view::npos && rest.empty()) return false;
    if (!parse_number(part, 255) || part.size() > 3) return false;
    ++parts;
  }
  return parts == 4;
}

// The help text is written by hand, so its flags, variables, ranges and defaults must be kept in
// step with options, apply and Config's defaults.
std::string usage() {
  return R"(Usage: vexa-server [options]

Options (each also read from the environment variable in brackets; a flag wins):
  --host HOST              address to listen on [VEXA_HOST] (default 127.0.0.1)
  --port PORT              API port, 0 picks a free one [VEXA_PORT] (default 3001)
  --data-dir DIR           where the database and keys live [VEXA_DATA_DIR]
                           (default $XDG_DATA_HOME/vexa-server, i.e. ~/.local/share/vexa-server)
  --web-root DIR           serve this directory (the web build) on the web port [VEXA_WEB_ROOT]
  --web-port PORT          port of the web build, 0 picks a free one [VEXA_WEB_PORT] (default 3002)
  --allowed-origins LIST   comma-separated origins allowed to call the API from a browser
                           [VEXA_ALLOWED_ORIGINS] (default vexa-app://app, http://127.0.0.1:3002,
                           http://localhost:3002; the web build's own origin is always added)
  --dev                    development build: local sign-in pages for the identity providers and
                           diagnostic routes [VEXA_DEV=1]; only with a loopback --host
  --auth-rate-limit N      sign-in requests of each kind (guest, register, upgrade, login, reset
                           mail) one address may make per 10 minutes [VEXA_AUTH_RATE_LIMIT]
                           (default 100 guests and logins, 30 registrations and upgrades, 10 resets)
  --max-connections N      open connections in all [VEXA_MAX_CONNECTIONS] (default 10000)
  --max-connections-per-address N
                           open connections from one address [VEXA_MAX_CONNECTIONS_PER_ADDRESS]
                           (default 512)
  --max-streams N          open event streams in all [VEXA_MAX_STREAMS] (default 8000)
  --max-streams-per-address N
                           open event streams from one address [VEXA_MAX_STREAMS_PER_ADDRESS]
                           (default 64)
  --db-busy-timeout MS     how long a write waits for another before answering "busy"
                           [VEXA_DB_BUSY_TIMEOUT] (default 5000)
  --read-timeout SECONDS   time a request may take to arrive [VEXA_READ_TIMEOUT] (default 15)
  --max-body BYTES         largest JSON request body [VEXA_MAX_BODY] (default 1048576)
  --public-url URL         where clients reach this server, for links in reset mails and update
                           downloads [VEXA_PUBLIC_URL] (default http://HOST:PORT)
  --access-token-ttl SECONDS
                           lifetime of access tokens [VEXA_ACCESS_TOKEN_TTL] (default 900)
  --stream-heartbeat SECONDS
                           silence after which event streams send a keep-alive comment
                           [VEXA_STREAM_HEARTBEAT] (default 15)
  --clock CLOCK            time of the simulated market [VEXA_CLOCK] (default real): real,
                           fixed:2026-12-15T15:00:00Z (stands still), accelerated:60 or
                           accelerated:60@2026-12-15T13:00:00Z (60 times faster, from that instant)
  --model-url URL          an OpenAI-compatible chat-completions server (http://HOST:PORT/v1) that writes the
                           assistant's answers [VEXA_MODEL_URL] (default none: the built-in answerer)
  --model NAME             the model to ask [VEXA_MODEL] (default "default")
  --model-key-file FILE    file (owner-only) holding the model server's key [VEXA_MODEL_KEY_FILE]
  --brokerage on|off       brokerage links through the local stand-in of the aggregation service, whose
                           connect page links a simulated broker [VEXA_BROKERAGE] (default on with --dev)
  --partners-file FILE     the operator's partner brokers, a JSON list [VEXA_PARTNERS_FILE]
                           (default DATA-DIR/partners.json; no file, no partners)
  --version                print the version
  --help                   print this text
)";
}

}  // namespace vexa::server::config
