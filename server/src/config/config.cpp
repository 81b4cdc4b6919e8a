#include "config/config.hpp"

#include <charconv>
#include <cstdlib>

#include "market/time/clock.hpp"

namespace vexa::server::config {
namespace {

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
};

std::optional<unsigned long> parse_number(std::string_view text, unsigned long max) {
  unsigned long value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc{} || end != text.data() + text.size() || value > max) return std::nullopt;
  return value;
}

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

bool truthy(std::string_view v) { return v == "1" || v == "true" || v == "yes" || v == "on"; }

std::filesystem::path default_data_dir(const Environment& env) {
  if (auto xdg = env("XDG_DATA_HOME"); xdg && !xdg->empty())
    return std::filesystem::path(*xdg) / "vexa-server";
  if (auto home = env("HOME"); home && !home->empty())
    return std::filesystem::path(*home) / ".local" / "share" / "vexa-server";
  return std::filesystem::path(".") / "vexa-server-data";
}

// Applies one setting; a message on a bad value.
std::optional<std::string> apply(Config& c, std::string_view flag, const std::string& value) {
  auto bad = [&](std::string_view why) {
    return std::string(flag) + ": " + std::string(why) + ": \"" + value + "\"";
  };
  if (flag == "--host") {
    if (value.empty()) return bad("empty host");
    c.host = value;
  } else if (flag == "--port" || flag == "--web-port") {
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
    c.dev = value.empty() || truthy(value);
  } else if (flag == "--read-timeout") {
    auto n = parse_number(value, 3600);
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
  } else if (flag == "--max-body") {
    auto n = parse_number(value, 1ul << 30);
    if (!n || *n == 0) return bad("not a byte count");
    c.max_body = *n;
  }
  return std::nullopt;
}

}  // namespace

std::vector<std::string> default_origins() {
  return {"vexa-app://app", "http://127.0.0.1:3002", "http://localhost:3002"};
}

Environment process_environment() {
  return [](std::string_view name) -> std::optional<std::string> {
    const char* v = std::getenv(std::string(name).c_str());
    if (!v) return std::nullopt;
    return std::string(v);
  };
}

ParseResult parse(const std::vector<std::string>& args, const Environment& env) {
  Config c;
  c.data_dir = default_data_dir(env);

  for (const auto& o : options) {
    auto v = env(o.env);
    if (!v) continue;
    if (!o.takes_value) {
      c.dev = truthy(*v);
      continue;
    }
    if (auto error = apply(c, o.flag, *v)) return Invalid{*error + " (from " + std::string(o.env) + ")"};
  }

  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    if (arg == "--help" || arg == "-h") return ShowHelp{};
    if (arg == "--version") return ShowVersion{};
    std::string_view name = arg;
    std::optional<std::string> inline_value;
    if (auto eq = arg.find('='); eq != std::string_view::npos && arg.starts_with("--")) {
      name = arg.substr(0, eq);
      inline_value = std::string(arg.substr(eq + 1));
    }
    const Option* option = nullptr;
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
      if (i + 1 >= args.size()) return Invalid{std::string(name) + " needs a value"};
      value = args[++i];
    }
    if (auto error = apply(c, option->flag, value)) return Invalid{*error};
  }
  return c;
}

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
                           diagnostic routes [VEXA_DEV=1]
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
  --version                print the version
  --help                   print this text
)";
}

}  // namespace vexa::server::config
