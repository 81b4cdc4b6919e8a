/*
 * Builds and runs the whole server. It prepares the private data directory, opens and migrates the
 * one shared database, and loads the signing keys. It then builds every store and service on top
 * of them, binds the web and API listeners, and registers each module's routes on the API's route
 * table. Finally it starts the minute scheduler's chores and blocks in server.run until the server
 * stops. Objects are declared in dependency order, so anything that holds a reference to an
 * earlier object is destroyed before it. Every setup failure is logged and makes run return 1, and
 * a normal stop returns 0.
 */
#include "app/application.hpp"

#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>

#include "alerts/alert_store.hpp"
#include "alerts/announcer.hpp"
#include "alerts/device_token_store.hpp"
#include "alerts/evaluator.hpp"
#include "alerts/price_alert_desk.hpp"
#include "alerts/push.hpp"
#include "alerts/routes.hpp"
#include "app/api_service.hpp"
#include "appconfig/dismissal_store.hpp"
#include "appconfig/remote_config.hpp"
#include "appconfig/routes.hpp"
#include "assistant/activity/activity_store.hpp"
#include "assistant/activity/routes.hpp"
#include "assistant/assistant.hpp"
#include "assistant/attachments/attachment_store.hpp"
#include "assistant/attachments/attachments.hpp"
#include "assistant/attachments/routes.hpp"
#include "assistant/briefs/brief_store.hpp"
#include "assistant/briefs/briefs.hpp"
#include "assistant/briefs/routes.hpp"
#include "assistant/memory/fact_store.hpp"
#include "assistant/memory/memory.hpp"
#include "assistant/memory/routes.hpp"
#include "assistant/routes.hpp"
#include "assistant/schedule/minute_scheduler.hpp"
#include "bot/bot_store.hpp"
#include "bot/desk.hpp"
#include "bot/routes.hpp"
#include "assistant/store/sqlite_conversation_store.hpp"
#include "auth/accounts.hpp"
#include "auth/identity_providers.hpp"
#include "auth/passwords.hpp"
#include "auth/provider_routes.hpp"
#include "auth/routes.hpp"
#include "auth/sign_in_polls.hpp"
#include "auth/sqlite_account_store.hpp"
#include "dev/routes.hpp"
#include "http/json.hpp"
#include "http/server.hpp"
#include "log/log.hpp"
#include "notes/note_store.hpp"
#include "notes/routes.hpp"
#include "market/routes/routes.hpp"
#include "market/sim/service.hpp"
#include "status/routes.hpp"
#include "storage/migrations.hpp"
#include "storage/sqlite.hpp"
#include "telemetry/routes.hpp"
#include "telemetry/telemetry_store.hpp"
#include "updates/releases.hpp"
#include "updates/routes.hpp"
#include "util/crypto.hpp"
#include "brokerage/brokerage_store.hpp"
#include "brokerage/routes.hpp"
#include "portfolio/portfolio_store.hpp"
#include "portfolio/wire.hpp"
#include "portfolio/routes.hpp"
#include "watchlists/routes.hpp"
#include "watchlists/watchlist_store.hpp"
#include "web/static_site.hpp"

namespace vexa::server::app {
namespace fs = std::filesystem;

namespace {

// Handlers may block on storage or on a password hash; hashing has its own two threads and turns callers
// away beyond two waiting (at most four workers held), so the others keep answering during a flood.
constexpr unsigned worker_threads = 8;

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

// Where the web build's pages may send requests: the API as the outside world reaches it, and on one
// machine its loopback addresses.
std::vector<std::string> api_origins(const std::string& public_url, const std::string& host, unsigned short port) {
  std::vector<std::string> origins;
  auto scheme_end = public_url.find("://");
  // The origin is the public URL cut before the first slash after "://", which keeps the scheme,
  // host and port and drops any path. A URL without "://", or without a later slash, is kept
  // whole.
  auto path_start = scheme_end == std::string::npos ? std::string::npos : public_url.find('/', scheme_end + 3);
  origins.push_back(public_url.substr(0, path_start));
  if (host == "127.0.0.1" || host == "localhost" || host == "0.0.0.0" || host == "::" || host == "::1") {
    // Loopback origins are appended only when not already present, so a public URL on a loopback
    // address is not listed twice.
    for (std::string local : {"http://127.0.0.1:", "http://localhost:"}) {
      std::string origin = local + std::to_string(port);
      if (std::find(origins.begin(), origins.end(), origin) == origins.end()) origins.push_back(origin);
    }
  }
  return origins;
}

// Each open event stream holds a descriptor: allow as many as the system lets this process have.
void raise_descriptor_limit() {
  // Raises only the soft limit, up to the hard limit. If either call fails, the limit stays as it
  // was.
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
  }
}

// Creates the directory and any missing parents, then replaces its permissions with owner read,
// write and execute. Only a failure to create it is logged and turns into false.
bool private_directory(const fs::path& dir) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) {
    log::write("cannot create " + dir.string() + ": " + ec.message());
    return false;
  }
  fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace, ec);
  return true;
}

// Briefs are written about the symbols of the user's watchlists.
class BriefWatchlists final : public assistant::briefs::WatchlistSymbols {
 public:
  // Reads the symbols straight from the watchlist store. The adapter holds a reference, so the
  // store must outlive it.
  explicit BriefWatchlists(watchlists::WatchlistStore& store) : store_(store) {}
  std::vector<std::string> symbols(const std::string& user_id) override { return store_.symbols(user_id); }

 private:
  watchlists::WatchlistStore& store_;
};

// The assistant reads the caller's book and lists as the portfolio and watchlist endpoints show them.
class AssistantAccount final : public assistant::AccountReader {
 public:
  AssistantAccount(portfolio::PortfolioStore& portfolios, watchlists::WatchlistStore& watchlists,
                   market::MarketService& market)
      : portfolios_(portfolios), watchlists_(watchlists), market_(market) {}

  // Takes the user's default portfolio from the store and the market, then values its holdings and
  // all its transactions at the market's current time.
  nlohmann::json portfolio_holdings(const std::string& user_id) override {
    portfolio::Portfolio p = portfolio::default_portfolio(portfolios_, user_id, market_);
    return portfolio::holdings_json(market_, portfolios_.holdings(user_id, p.id),
                                    portfolios_.all_transactions(user_id, p.id), market_.now());
  }
  std::vector<std::string> watchlist_symbols(const std::string& user_id) override {
    return watchlists_.symbols(user_id);
  }

 private:
  portfolio::PortfolioStore& portfolios_;
  watchlists::WatchlistStore& watchlists_;
  market::MarketService& market_;
};

}  // namespace

int run(const config::Config& config, std::ostream& announce) {
  // Everything this server writes (database, keys, mail) is for its owner only.
  ::umask(077);
  util::crypto_init();
  raise_descriptor_limit();
  // The data directory holds keys and account data: owner only.
  if (!private_directory(config.data_dir) || !private_directory(config.data_dir / "keys")) return 1;
  std::error_code ec;
  // Checked only when a web root is configured. Because the error_code overload is used, a path
  // that cannot be examined counts as not a directory instead of throwing.
  if (config.web_root && !fs::is_directory(*config.web_root, ec)) {
    log::write("the web root is not a directory: " + config.web_root->string());
    return 1;
  }

  // Nothing here ever replaces or deletes a database it cannot use: the operator decides what happens to it.
  fs::path db_file = config.data_dir / "vexa.db";
  std::unique_ptr<storage::Database> db;
  try {
    // The pool is sized at worker_threads + 2 connections, which is ten for eight workers, so
    // there are two more than one per worker.
    db = std::make_unique<storage::Database>(db_file, worker_threads + 2, config.db_busy_timeout);
    auto connection = db->acquire();
    // A damaged file stops startup before migration writes to it.
    if (auto damage = connection->damage()) {
      log::write("the database " + db_file.string() + " is damaged (" + *damage +
                     "); it was left as it is: restore it from a backup, or move it away to start afresh");
      return 1;
    }
    storage::migrate(*connection);
    // A read-only database does not stop startup. The condition is only logged, and the server
    // goes on serving reads.
    if (connection->read_only()) {
      log::write("the database " + db_file.string() +
                     " cannot be written (check its permissions): serving what can be read; sign-ins and "
                     "changes are refused until it can be written");
    }
  } catch (const storage::StorageError& e) {
    // The kind of error picks an advice sentence that is appended to the log line. Kind::other
    // adds none.
    std::string advice;
    switch (e.kind()) {
      case storage::StorageError::Kind::corrupt:
        advice = "; the file is damaged or is not a database and was left as it is: restore it from a backup, "
                 "or move it away to start afresh";
        break;
      case storage::StorageError::Kind::read_only:
        advice = "; the data folder " + config.data_dir.string() +
                 " (or the database in it) cannot be written: give this user write access, or choose another "
                 "folder with --data-dir";
        break;
      case storage::StorageError::Kind::no_space:
        advice = "; the disk holding " + config.data_dir.string() + " is full or failing: free some space";
        break;
      case storage::StorageError::Kind::busy:
        advice = "; another program holds the database locked: stop it (is another vexa-server running on "
                 "this data folder?)";
        break;
      case storage::StorageError::Kind::other:
        break;
    }
    log::write("cannot open the database " + db_file.string() + ": " + e.what() + advice);
    return 1;
  }
  // The access-token signing key lives under keys. Any error reported here is logged and stops
  // startup, before any account object exists.
  auto signing_key = auth::load_or_create_key(config.data_dir / "keys" / "access-token.key");
  if (!signing_key) {
    log::write(signing_key.error().message);
    return 1;
  }

  util::Clock clock = util::system_clock();
  auth::SqliteAccountStore account_store(*db);
  auth::Outbox outbox(config.data_dir / "outbox");
  auth::AccountSettings account_settings;
  account_settings.access_lifetime = config.access_token_lifetime;
  // A per-address limit is applied only when config sets one; otherwise the AccountSettings
  // defaults remain.
  if (config.auth_rate_limit) account_settings.limits.per_address(*config.auth_rate_limit);
  // Hashing gets default settings before Accounts is built, so no sign-in can ask for a hash
  // first.
  auth::configure_hashing({});
  auth::Accounts accounts(account_store, *signing_key, clock, account_settings, outbox);
  auth::SignInPolls polls(clock);

  // Provider sign-in: the local stand-in in development builds; no provider is reachable otherwise.
  std::unique_ptr<auth::LocalIdentityIssuer> local_issuer;
  std::unique_ptr<auth::IdentityProvider> google, apple;
  // Development builds build both provider sign-ins on one local identity issuer that has its own
  // key file. Other builds use UnavailableProvider for both.
  if (config.dev) {
    auto identity_key = auth::load_or_create_key(config.data_dir / "keys" / "local-identity.key");
    if (!identity_key) {
      log::write(identity_key.error().message);
      return 1;
    }
    // local_issuer is declared before the two providers that are built from it, so it is destroyed
    // after them.
    local_issuer = std::make_unique<auth::LocalIdentityIssuer>(*identity_key, clock);
    google = std::make_unique<auth::LocalProvider>(*local_issuer, "google");
    apple = std::make_unique<auth::LocalProvider>(*local_issuer, "apple");
  } else {
    google = std::make_unique<auth::UnavailableProvider>();
    apple = std::make_unique<auth::UnavailableProvider>();
  }

  appconfig::SettingsFile app_settings(config.data_dir / "app-config.json");
  appconfig::SqliteDismissalStore dismissals(*db);
  updates::Releases releases(config.data_dir / "releases");
  telemetry::SqliteTelemetryStore telemetry_store(*db);
  assistant::SqliteConversationStore conversations(*db);

  // The simulated market loads its catalogue once; it must outlive the server's connections.
  auto market_clock = market::parse_clock(config.clock);
  // An invalid --clock value stops startup with the parser's message, before the market catalogue
  // is loaded.
  if (!market_clock) {
    log::write("--clock: " + market_clock.error().message);
    return 1;
  }
  auto created_market = market::MarketService::create(*market_clock);
  if (!created_market) {
    log::write("cannot load the market catalogue: " + created_market.error().message);
    return 1;
  }
  std::unique_ptr<market::MarketService> market = std::move(*created_market);

  // The assistant's stores around a conversation.
  assistant::attachments::SqliteAttachmentStore attachment_store(*db);
  assistant::attachments::Attachments attachments(attachment_store, config.data_dir / "attachments", clock);
  assistant::memory::SqliteFactStore fact_store(*db);
  // The raw pointer captured by the lambdas below stays valid: market is declared earlier in run,
  // so it is destroyed after every object that holds one of those lambdas.
  market::MarketService* market_ptr = market.get();
  // Memory accepts a symbol only when the market resolves it.
  assistant::memory::Memory memory(
      fact_store, [market_ptr](std::string_view symbol) { return market_ptr->resolve(symbol) != nullptr; },
      clock);
  assistant::activity::SqliteActivityStore activity_store(*db);
  assistant::activity::Activity activity(activity_store, clock);
  watchlists::SqliteWatchlistStore watchlist_store(*db);
  notes::SqliteNoteStore note_store(*db);
  alerts::SqliteAlertStore alert_store(*db);
  alerts::SqliteDeviceTokenStore device_tokens(*db);
  // Price alerts read the time from the market's clock in milliseconds, not from the shared util
  // clock.
  alerts::PriceAlertDesk price_alert_desk(alert_store, [market_ptr] { return market_ptr->now_ms(); });
  std::string push_problem;
  std::unique_ptr<alerts::PushSender> push_sender = alerts::load_push_sender(config.data_dir, push_problem);
  // A problem loading the push sender is logged and startup goes on.
  if (!push_problem.empty()) log::write(push_problem);
  portfolio::SqlitePortfolioStore portfolio_store(*db);
  brokerage::SqliteBrokerageStore brokerage_store(*db);
  bot::SqliteBotStore bot_store(*db);
  // Bot portfolios price a ticker at a given time through the market engine. A ticker the market
  // cannot resolve has no price.
  bot::BotDesk bot_desk(
      bot_store,
      [market_ptr](const std::string& ticker, market::Seconds at) -> std::optional<double> {
        const market::Instrument* in = market_ptr->resolve(ticker);
        if (!in) return std::nullopt;
        return market_ptr->engine().price_at(market_ptr->index(*in), at);
      },
      [market_ptr] { return market_ptr->now(); });
  assistant::briefs::SqliteBriefStore brief_store(*db);
  BriefWatchlists brief_watchlists(watchlist_store);
  AssistantAccount assistant_account(portfolio_store, watchlist_store, *market);
  assistant::briefs::Briefs briefs(brief_store, brief_watchlists, *market);

  http::Limits limits;
  limits.read_timeout = config.read_timeout;
  limits.heartbeat = config.stream_heartbeat;
  limits.max_connections = config.max_connections;
  limits.max_connections_per_address = config.max_connections_per_address;
  limits.max_streams = config.max_streams;
  limits.max_streams_per_address = config.max_streams_per_address;
  // hardware_concurrency may report 0, so at least one core is assumed. The server gets that count
  // capped at four, plus worker_threads.
  unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  // Declared before the server: connections refer to them until the server is gone.
  std::unique_ptr<web::StaticSite> site;
  std::unique_ptr<ApiService> api;
  std::unique_ptr<auth::ProviderSignIn> provider_sign_in;
  std::unique_ptr<assistant::Assistant> assistant_service;
  std::unique_ptr<alerts::Announcer> announcer;
  std::unique_ptr<alerts::Evaluator> evaluator;
  // Declared after the service holders above, so it is destroyed before them.
  http::Server server(limits, std::min(cores, 4u), worker_threads);
  // A flood's queued password hashes would otherwise hold up the exit by seconds: their callers hear
  // "shutting down" at once.
  server.on_stop(auth::stop_hashing);

  std::optional<unsigned short> web_port;
  if (config.web_root) site = std::make_unique<web::StaticSite>(*config.web_root);
  // Configured origins replace the default list entirely, and the web build's origins are appended
  // to whichever list is used.
  std::vector<std::string> origins = config.allowed_origins.value_or(config::default_origins());
  // The web build's own origin is known once its port is bound, so it is bound before the API.
  if (site) {
    // The port actually bound becomes the web origin, which the API's CORS policy must allow.
    auto bound = server.listen("web", config.host, config.web_port, *site);
    if (!bound) {
      log::write(bound.error().message);
      return 1;
    }
    web_port = *bound;
    for (auto& o : web_origins(config.host, *web_port)) origins.push_back(o);
  }
  // The API is built only now because its CORS policy is fixed at construction with the origins
  // gathered so far. Accounts serves as its authenticator.
  api = std::make_unique<ApiService>(http::CorsPolicy(origins), config.max_body, accounts);
  auto api_port = server.listen("api", config.host, config.port, *api);
  if (!api_port) {
    log::write(api_port.error().message);
    return 1;
  }
  // Without a configured public URL, one is formed from the host, bracketed if it is IPv6, and the
  // API's bound port.
  std::string public_url =
      config.public_url.value_or("http://" + url_host(config.host) + ":" + std::to_string(*api_port));
  // The static site may then let its pages connect to the API's origins, derived from the public
  // URL.
  if (site) site->allow_connections_to(api_origins(public_url, config.host, *api_port));

  auto& routes = api->routes();
  ApiService* api_ptr = api.get();
  // Provider sign-in accepts an origin only when the API's CORS policy allows it, read through the
  // ApiService pointer, which lives as long as the server.
  provider_sign_in = std::make_unique<auth::ProviderSignIn>(
      accounts, polls, *google, *apple,
      [api_ptr](std::string_view origin) { return api_ptr->cors().allows(origin); },
      config.access_token_lifetime);
  auth::add_routes(routes, accounts, *provider_sign_in, local_issuer.get(), config.access_token_lifetime,
                   public_url);
  appconfig::add_routes(routes, app_settings, dismissals, clock);
  updates::add_routes(routes, releases, public_url);
  telemetry::add_routes(routes, telemetry_store, clock, config.data_dir / "attribution-links.json");
  market::add_routes(routes, *market);
  market->start_warm_up();
  assistant::AssistantOptions assistant_options;
  assistant_options.public_url = public_url;
  assistant_options.dev = config.dev;
  assistant_options.price_alerts = &price_alert_desk;
  // The assistant gets model settings only when a model URL is configured. The model name and key
  // file come from config as they are.
  if (config.model_url) {
    assistant::ModelSettings model;
    model.url = *config.model_url;
    model.model = config.model;
    model.key_file = config.model_key_file;
    assistant_options.model = model;
  }
  // The assistant reaches attachments, memory, activity and the account adapter through pointers,
  // and each of these is declared earlier in run, so they outlive it.
  assistant_service = std::make_unique<assistant::Assistant>(
      conversations, *market, clock,
      assistant::ContextStores{&attachments, &memory, &activity, &assistant_account}, assistant_options);
  assistant::add_routes(routes, *assistant_service);
  assistant::attachments::add_routes(routes, attachments);
  assistant::memory::add_routes(routes, memory);
  assistant::briefs::add_routes(routes, briefs);
  assistant::activity::add_routes(routes, activity);
  watchlists::add_routes(routes, watchlist_store, *market, clock);
  portfolio::add_routes(routes, portfolio_store, *market);
  notes::add_routes(routes, note_store, *market, clock);
  alerts::add_routes(routes, alert_store, device_tokens, *market);
  bot::add_routes(routes, bot_desk);
  // The announcer and the evaluator are built here because the development routes and the
  // scheduler below both call the evaluator.
  announcer = std::make_unique<alerts::Announcer>(device_tokens, push_sender.get(), &activity, public_url);
  evaluator = std::make_unique<alerts::Evaluator>(alert_store, *market, *announcer);
  // Brokerage is on when config says so, and otherwise follows the development flag. The partners
  // file defaults to partners.json in the data directory.
  brokerage::add_routes(routes, brokerage_store, portfolio_store, *market, clock,
                        brokerage::Settings{config.brokerage.value_or(config.dev),
                                            config.partners_file.value_or(config.data_dir / "partners.json"),
                                            public_url});
  // Status probes go through dispatch in-process, so they skip the network and the CORS handling.
  status::add_routes(routes, [api_ptr](http::Request& request) { return api_ptr->dispatch(request); });
  if (config.dev) {
    // Development routes read live server statistics through a reference to the server, which
    // outlives the routes' use during run.
    dev::add_routes(routes, [&server] { return server.stats(); });
    assistant::activity::add_dev_routes(routes, activity);
    alerts::add_dev_routes(routes, *evaluator);
    log::write("development build: local sign-in pages and /dev routes are on");
  }

  // Declared after everything its chores use, so it stops first.
  assistant::schedule::MinuteScheduler scheduler;
  scheduler.add("attachment expiry", [&attachments] { attachments.sweep(); });
  scheduler.add("scheduled briefs", [&briefs] { briefs.run_schedule(); });
  // The chore captures the evaluator's unique_ptr by reference and dereferences it when it runs,
  // after it was set above.
  scheduler.add("alert evaluation", [&evaluator] { evaluator->run(); });
  scheduler.add("bot portfolios", [&bot_desk] { bot_desk.catch_up(); });
  // Chores start only after every object they use exists and all routes are registered.
  scheduler.start();

  // The listening addresses are announced only after the routes and chores are in place, with IPv6
  // hosts bracketed.
  announce << "vexa-server listening on http://" << url_host(config.host) << ":" << *api_port << std::endl;
  if (web_port)
    announce << "vexa-server web build on http://" << url_host(config.host) << ":" << *web_port << std::endl;

  // Blocks until the server stops. Afterwards the locals are destroyed in reverse order, the
  // scheduler first, before the server and the stores.
  server.run();
  log::write("vexa-server stopped");
  return 0;
}

}  // namespace vexa::server::app
