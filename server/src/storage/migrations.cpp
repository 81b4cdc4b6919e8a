/*
 * Holds the ordered list of schema migrations and applies the missing ones to an SQLite
 * connection. schema_version creates the bookkeeping table if needed and reads the highest applied
 * version. migrate compares that version with the newest entry and refuses to run if the file is
 * newer than the list. It then runs each later migration's SQL, together with the row that records
 * it, in one transaction per migration. The bookkeeping table is the only state shared between
 * runs: a partly migrated file resumes at the first version it lacks.
 */
#include "storage/migrations.hpp"

#include <chrono>
#include <string>

namespace vexa::server::storage {
namespace {

// Versions must stay in ascending order with no duplicates, because migrate takes the last entry
// as the newest and skips every version up to the applied one. Money, quantities and prices are
// integers in hundred-millionths, and *_at columns are epoch milliseconds. In the partial unique
// index messages_idempotency and the nullable unique columns (briefs_scheduled, activity_items'
// tool_call_id), SQLite treats NULLs as distinct. So any number of messages without a key, briefs
// requested on demand, or items without a tool call can coexist. memory_facts uses content_key so
// the same fact is stored only once per user.
constexpr Migration all[] = {
    {1, "accounts and sessions", R"sql(
CREATE TABLE users (
  id TEXT PRIMARY KEY,
  email TEXT UNIQUE,                 -- lower-cased; NULL for guests
  name TEXT,
  role TEXT NOT NULL,                -- GUEST, USER or ADMIN
  password_hash TEXT,                -- argon2id string; NULL for guests and provider-only accounts
  created_at INTEGER NOT NULL,       -- milliseconds since the epoch, as every *_at column
  updated_at INTEGER NOT NULL
);
CREATE TABLE identities (
  provider TEXT NOT NULL,
  subject TEXT NOT NULL,
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  email TEXT,
  created_at INTEGER NOT NULL,
  PRIMARY KEY (provider, subject)
) WITHOUT ROWID;
CREATE INDEX identities_user ON identities(user_id);
CREATE TABLE sessions (
  id TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  generation INTEGER NOT NULL,       -- bumped by every refresh; older refresh tokens are spent
  created_at INTEGER NOT NULL,
  refreshed_at INTEGER NOT NULL,
  expires_at INTEGER NOT NULL,
  revoked_at INTEGER,
  revoked_reason TEXT
);
CREATE INDEX sessions_user ON sessions(user_id);
CREATE TABLE refresh_tokens (
  hash BLOB PRIMARY KEY,             -- SHA-256 of the token; the token itself is never stored
  session_id TEXT NOT NULL REFERENCES sessions(id) ON DELETE CASCADE,
  generation INTEGER NOT NULL,
  created_at INTEGER NOT NULL,
  used_at INTEGER
) WITHOUT ROWID;
CREATE INDEX refresh_tokens_session ON refresh_tokens(session_id);
CREATE TABLE password_resets (
  hash BLOB PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  created_at INTEGER NOT NULL,
  expires_at INTEGER NOT NULL,
  used_at INTEGER
) WITHOUT ROWID;
CREATE INDEX password_resets_user ON password_resets(user_id);
)sql"},
    {2, "announcements, analytics and attribution", R"sql(
CREATE TABLE announcement_dismissals (
  announcement_id TEXT NOT NULL,
  dismissed_by TEXT NOT NULL,        -- "device:<id>" or "user:<id>"
  user_id TEXT REFERENCES users(id) ON DELETE CASCADE,
  dismissed_at INTEGER NOT NULL,
  PRIMARY KEY (announcement_id, dismissed_by)
) WITHOUT ROWID;
CREATE TABLE analytics_events (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  user_id TEXT REFERENCES users(id) ON DELETE CASCADE,
  device_id TEXT,
  name TEXT NOT NULL,
  metadata TEXT,                     -- JSON object or NULL
  recorded_at TEXT,                  -- the client's timestamp, as sent
  received_at INTEGER NOT NULL
);
CREATE INDEX analytics_events_user ON analytics_events(user_id);
CREATE TABLE analytics_instances (
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  platform TEXT NOT NULL,
  app_instance_id TEXT NOT NULL,
  updated_at INTEGER NOT NULL,
  PRIMARY KEY (user_id, platform)
) WITHOUT ROWID;
CREATE TABLE attribution_claims (
  user_id TEXT PRIMARY KEY REFERENCES users(id) ON DELETE CASCADE,
  summary TEXT NOT NULL,             -- the JSON answer, given again on every later claim
  fingerprint TEXT,
  claimed_at INTEGER NOT NULL
) WITHOUT ROWID;
)sql"},
    {3, "assistant conversations and messages", R"sql(
CREATE TABLE conversations (
  id TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  title TEXT NOT NULL,
  mode TEXT NOT NULL,                -- "chat" or "deep_research"
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL
);
CREATE INDEX conversations_user ON conversations(user_id, updated_at);
CREATE TABLE messages (
  id TEXT PRIMARY KEY,
  conversation_id TEXT NOT NULL REFERENCES conversations(id) ON DELETE CASCADE,
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  position INTEGER NOT NULL,         -- order inside the conversation
  role TEXT NOT NULL,                -- USER or ASSISTANT
  content TEXT NOT NULL,
  chart_data TEXT,                   -- JSON chart payload or NULL
  tool_steps TEXT,                   -- JSON list of the answer's tool steps
  sources TEXT,                      -- JSON list of {url, title}
  metadata TEXT,                     -- JSON object (confidence, follow-ups, mode, answered by)
  suggestions TEXT,                  -- JSON list of texts
  idempotency_key TEXT,              -- on answers: the key of the request that produced it
  created_at INTEGER NOT NULL
);
CREATE INDEX messages_conversation ON messages(conversation_id, position);
CREATE UNIQUE INDEX messages_idempotency ON messages(user_id, idempotency_key)
  WHERE idempotency_key IS NOT NULL;
CREATE TABLE message_feedback (
  message_id TEXT NOT NULL REFERENCES messages(id) ON DELETE CASCADE,
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  conversation_id TEXT NOT NULL REFERENCES conversations(id) ON DELETE CASCADE,
  rating TEXT NOT NULL,              -- positive or negative
  category TEXT,
  comment TEXT,
  updated_at INTEGER NOT NULL,
  PRIMARY KEY (message_id, user_id)
);
CREATE INDEX message_feedback_conversation ON message_feedback(conversation_id);
)sql"},
    {4, "assistant attachments, memory, briefs and activity", R"sql(
CREATE TABLE attachments (
  id TEXT PRIMARY KEY,               -- also the name of its file in the attachments folder
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  conversation_id TEXT,
  filename TEXT NOT NULL,            -- for display only
  mime_type TEXT NOT NULL,
  size_bytes INTEGER NOT NULL,
  status TEXT NOT NULL,              -- PROCESSING, READY or FAILED
  page_count INTEGER,
  error_code TEXT,                   -- why it failed; the text is chosen in the reader's language
  content_text TEXT,                 -- the text read from the document
  created_at INTEGER NOT NULL,
  expires_at INTEGER NOT NULL
);
CREATE INDEX attachments_user ON attachments(user_id);
CREATE INDEX attachments_expiry ON attachments(expires_at);
CREATE TABLE memory_facts (
  id TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  type TEXT NOT NULL,                -- position, goal, preference, opinion, decision or context
  content TEXT NOT NULL,
  content_key TEXT NOT NULL,         -- type and folded content: the same fact is stored once
  recorded_at INTEGER NOT NULL,
  UNIQUE (user_id, content_key)
);
CREATE TABLE memory_fact_symbols (
  fact_id TEXT NOT NULL REFERENCES memory_facts(id) ON DELETE CASCADE,
  symbol TEXT NOT NULL,              -- upper case
  position INTEGER NOT NULL,
  PRIMARY KEY (fact_id, symbol)
);
CREATE INDEX memory_fact_symbols_symbol ON memory_fact_symbols(symbol);
CREATE TABLE briefing_configs (
  user_id TEXT PRIMARY KEY REFERENCES users(id) ON DELETE CASCADE,
  briefing_time TEXT NOT NULL,       -- "HH:MM" in the user's zone
  timezone TEXT,                     -- IANA name; NULL until the user names one (UTC meanwhile)
  types TEXT NOT NULL,               -- comma-separated among morning, premarket, postclose, weekly
  locale TEXT NOT NULL,              -- en or es
  channels TEXT NOT NULL,            -- comma-separated
  updated_at INTEGER NOT NULL
);
CREATE TABLE briefs (
  id TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  type TEXT NOT NULL,
  local_date TEXT,                   -- the user's day a scheduled brief was for; NULL when asked for
  content TEXT NOT NULL,             -- JSON: title, summary, bullets, whatToWatch, body
  generated_at INTEGER NOT NULL
);
CREATE INDEX briefs_user ON briefs(user_id, type, generated_at);
CREATE UNIQUE INDEX briefs_scheduled ON briefs(user_id, type, local_date);
CREATE TABLE activity_items (
  id TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  tool_call_id TEXT,                 -- the chat tool call it records; one item per call
  source TEXT NOT NULL,
  kind TEXT NOT NULL,
  category TEXT NOT NULL,
  ticker TEXT,
  verb TEXT NOT NULL,
  icon TEXT NOT NULL,
  status TEXT NOT NULL,
  detail TEXT,                       -- JSON object or NULL
  output_preview TEXT,
  occurred_at INTEGER NOT NULL,
  seen INTEGER NOT NULL DEFAULT 0,
  UNIQUE (user_id, tool_call_id)
);
CREATE INDEX activity_items_user ON activity_items(user_id, occurred_at, id);
)sql"},
    {5, "watchlists and folders", R"sql(
CREATE TABLE watchlists (
  id TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  name TEXT NOT NULL,                -- trimmed, as the user typed it
  name_key TEXT NOT NULL,            -- the name case-folded: names are unique per user ignoring case
  position INTEGER NOT NULL,         -- the user's lists in creation order; the first is the default list
  created_at INTEGER NOT NULL,
  UNIQUE (user_id, name_key)
);
CREATE INDEX watchlists_user ON watchlists(user_id, position);
CREATE TABLE watchlist_items (
  id TEXT PRIMARY KEY,
  watchlist_id TEXT NOT NULL REFERENCES watchlists(id) ON DELETE CASCADE,
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  symbol TEXT NOT NULL,              -- the catalogue's spelling, upper case
  asset_type TEXT NOT NULL,          -- STOCK, CRYPTO, FOREX or COMMODITY
  position INTEGER NOT NULL,
  added_at INTEGER NOT NULL,
  UNIQUE (watchlist_id, symbol)
);
CREATE INDEX watchlist_items_list ON watchlist_items(watchlist_id, position);
CREATE INDEX watchlist_items_user ON watchlist_items(user_id);
CREATE TABLE watchlist_folders (
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  id TEXT NOT NULL,                  -- chosen by the client
  name TEXT NOT NULL,
  parent_id TEXT,                    -- another folder of the same user; NULL at the top level
  expanded INTEGER NOT NULL,         -- 1 or 0
  position INTEGER NOT NULL,
  PRIMARY KEY (user_id, id)
);
CREATE TABLE watchlist_folder_symbols (
  user_id TEXT NOT NULL,
  folder_id TEXT NOT NULL,
  symbol TEXT NOT NULL,
  position INTEGER NOT NULL,
  PRIMARY KEY (user_id, folder_id, symbol),
  FOREIGN KEY (user_id, folder_id) REFERENCES watchlist_folders(user_id, id) ON DELETE CASCADE
);
)sql"},
    {6, "portfolio and brokerage links", R"sql(
CREATE TABLE portfolios (
  id TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  created_at INTEGER NOT NULL
);
CREATE UNIQUE INDEX portfolios_user ON portfolios(user_id);
-- Quantities and money are whole hundred-millionths (see portfolio/decimal.hpp), so sums are exact.
CREATE TABLE portfolio_holdings (
  id TEXT PRIMARY KEY,
  portfolio_id TEXT NOT NULL REFERENCES portfolios(id) ON DELETE CASCADE,
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  symbol TEXT NOT NULL,              -- the catalogue's spelling
  asset_type TEXT NOT NULL,
  quantity INTEGER NOT NULL,
  avg_cost INTEGER NOT NULL,
  notes TEXT NOT NULL,
  position INTEGER NOT NULL,
  created_at INTEGER NOT NULL,
  UNIQUE (portfolio_id, symbol)
);
CREATE INDEX portfolio_holdings_portfolio ON portfolio_holdings(portfolio_id, position);
CREATE INDEX portfolio_holdings_user ON portfolio_holdings(user_id);
CREATE TABLE portfolio_transactions (
  id TEXT PRIMARY KEY,
  holding_id TEXT NOT NULL REFERENCES portfolio_holdings(id) ON DELETE CASCADE,
  portfolio_id TEXT NOT NULL REFERENCES portfolios(id) ON DELETE CASCADE,
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  side TEXT NOT NULL,                -- BUY or SELL
  quantity INTEGER NOT NULL,
  price INTEGER NOT NULL,
  fees INTEGER NOT NULL,
  trade_date TEXT NOT NULL,          -- YYYY-MM-DD
  notes TEXT NOT NULL,
  created_at INTEGER NOT NULL
);
CREATE INDEX portfolio_transactions_holding ON portfolio_transactions(holding_id, trade_date);
CREATE INDEX portfolio_transactions_portfolio ON portfolio_transactions(portfolio_id, trade_date);
CREATE INDEX portfolio_transactions_user ON portfolio_transactions(user_id);
CREATE TABLE brokerage_registrations (
  user_id TEXT PRIMARY KEY REFERENCES users(id) ON DELETE CASCADE,
  registered_at INTEGER NOT NULL
);
CREATE TABLE brokerage_link_requests (
  token_hash TEXT PRIMARY KEY,       -- SHA-256 of the token in the link page's address
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  expires_at INTEGER NOT NULL
);
CREATE INDEX brokerage_link_requests_user ON brokerage_link_requests(user_id);
CREATE TABLE brokerage_connections (
  id TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  broker TEXT NOT NULL,
  created_at INTEGER NOT NULL,
  last_synced_at INTEGER NOT NULL
);
CREATE UNIQUE INDEX brokerage_connections_user ON brokerage_connections(user_id);
)sql"},
    {7, "asset notes", R"sql(
CREATE TABLE asset_notes (
  id TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  symbol TEXT NOT NULL,              -- upper case
  content TEXT NOT NULL,             -- markdown, at most 16,384 characters
  pinned INTEGER NOT NULL,           -- 1 pinned, 0 not
  created_at INTEGER NOT NULL,       -- milliseconds since the epoch
  updated_at INTEGER NOT NULL
);
-- The list order (pinned first, newest first, by id), for all of a user's notes and for one symbol.
CREATE INDEX asset_notes_user_order ON asset_notes(user_id, pinned, created_at, id);
CREATE INDEX asset_notes_user_symbol_order ON asset_notes(user_id, symbol, pinned, created_at, id);
)sql"},
    {8, "alert rules, price alerts and device tokens", R"sql(
CREATE TABLE alert_rules (
  id TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  symbol TEXT NOT NULL,              -- the catalogue's spelling
  operator TEXT NOT NULL,            -- GT, LT, CROSSES_UP, CROSSES_DN, CHANGE_GT, CHANGE_LT
  threshold TEXT NOT NULL,           -- a price, or a percent for CHANGE_*; numbers are kept as the shortest
                                     -- decimal text that reads back as the same number
  message TEXT,
  status TEXT NOT NULL,              -- ACTIVE, TRIGGERED, PAUSED, ARCHIVED
  last_price TEXT,                   -- the price of the latest evaluation
  triggered_at INTEGER,              -- milliseconds, market clock
  trigger_count INTEGER NOT NULL,
  deliver_push INTEGER NOT NULL,
  deliver_email INTEGER NOT NULL,
  previous_price TEXT,               -- crossing state: the price of the previous evaluation since arming
  evaluated_at INTEGER,              -- the instant of the latest evaluation
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL
);
CREATE INDEX alert_rules_user ON alert_rules(user_id, created_at);
CREATE INDEX alert_rules_status ON alert_rules(status);
CREATE TABLE price_alerts (
  id TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  symbol TEXT NOT NULL,
  asset_type TEXT NOT NULL,
  condition TEXT NOT NULL,           -- ABOVE, BELOW, CHANGE_PCT_ABOVE, CHANGE_PCT_BELOW
  threshold TEXT NOT NULL,
  note TEXT,
  triggered INTEGER NOT NULL,        -- 1 from its trigger until cancelled ("triggered_unread")
  triggered_at INTEGER,
  triggered_price TEXT,
  created_at INTEGER NOT NULL
);
CREATE INDEX price_alerts_user ON price_alerts(user_id, created_at);
CREATE INDEX price_alerts_pending ON price_alerts(triggered);
CREATE TABLE device_tokens (
  token TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  platform TEXT NOT NULL,
  registered_at INTEGER NOT NULL
);
CREATE INDEX device_tokens_user ON device_tokens(user_id, registered_at);
)sql"},
    {9, "bot portfolios", R"sql(
CREATE TABLE bot_portfolios (
  id TEXT PRIMARY KEY,
  kind TEXT NOT NULL,                -- STOCKS, CRYPTO
  name TEXT NOT NULL,
  status TEXT NOT NULL,              -- ACTIVE, PAUSED, HALTED, LIQUIDATING, ARCHIVED
  cash INTEGER NOT NULL,             -- money, prices and quantities in hundred-millionths
  initial_nav INTEGER NOT NULL,
  peak_nav INTEGER NOT NULL,
  kill_switch INTEGER NOT NULL,
  killed_at INTEGER,                 -- when the kill switch engaged
  inception_at INTEGER NOT NULL,     -- milliseconds, market clock
  processed_until INTEGER NOT NULL,  -- every job due up to here has run
  last_decision_at INTEGER,
  next_trade INTEGER NOT NULL
);
CREATE TABLE bot_trades (
  id TEXT PRIMARY KEY,
  portfolio_id TEXT NOT NULL REFERENCES bot_portfolios(id) ON DELETE CASCADE,
  ticker TEXT NOT NULL,
  side TEXT NOT NULL,                -- BUY, SELL
  qty INTEGER NOT NULL,
  status TEXT NOT NULL,              -- OPEN, CLOSED
  opened_at INTEGER NOT NULL,
  closed_at INTEGER,
  entry_price INTEGER NOT NULL,
  exit_price INTEGER,
  realized_pnl INTEGER,
  conviction INTEGER NOT NULL,       -- 0-10
  thesis TEXT NOT NULL,              -- JSON
  signals TEXT NOT NULL              -- JSON
);
-- The page order (newest opening first, by id) of a portfolio's trades.
CREATE INDEX bot_trades_order ON bot_trades(portfolio_id, opened_at, id);
CREATE TABLE bot_decisions (
  portfolio_id TEXT NOT NULL REFERENCES bot_portfolios(id) ON DELETE CASCADE,
  at INTEGER NOT NULL,
  job TEXT NOT NULL,                 -- the schedule's job id
  summary TEXT NOT NULL
);
CREATE INDEX bot_decisions_portfolio ON bot_decisions(portfolio_id, at);
CREATE TABLE bot_nav (
  portfolio_id TEXT NOT NULL REFERENCES bot_portfolios(id) ON DELETE CASCADE,
  at INTEGER NOT NULL,
  nav INTEGER NOT NULL,
  benchmark INTEGER NOT NULL,        -- the benchmark's price at the same instant
  PRIMARY KEY (portfolio_id, at)
);
)sql"},
};

// Wall-clock epoch milliseconds, the same unit as every *_at column. It is used only to stamp
// schema_migrations.applied_at.
std::int64_t now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

// Returns a view over the static array, so the span stays valid for the whole program. migrate's
// default argument uses it.
std::span<const Migration> migrations() { return all; }

// The first call on a new file also creates the bookkeeping table. This is why a fresh database
// reports 0 rather than failing on a missing table.
int schema_version(Connection& connection) {
  // IF NOT EXISTS makes the call idempotent: repeated calls, or calls on an already migrated file,
  // leave the table untouched.
  connection.execute(
      "CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, name TEXT NOT NULL, "
      "applied_at INTEGER NOT NULL)");
  // MAX over an empty table is NULL, and COALESCE turns it into 0. So version 0 means that nothing
  // has been applied yet.
  auto s = connection.prepare("SELECT COALESCE(MAX(version), 0) FROM schema_migrations");
  // An aggregate query always returns exactly one row, so a single step positions the statement on
  // it without checking the result.
  s.step();
  // Versions are small numbers, so narrowing the 64-bit column to int keeps the value.
  return static_cast<int>(s.int64(0));
}

// A caller may pass its own list, for example a prefix of migrations(), to bring a file only up to
// an earlier version. That list must keep the same ascending order as the full one.
void migrate(Connection& connection, std::span<const Migration> list) {
  // Reading the version also creates schema_migrations, so the later insert always has a table to
  // write to.
  int current = schema_version(connection);
  // An empty list means the program knows no schema. Any file already at version 1 or above is
  // then rejected as newer.
  int newest = list.empty() ? 0 : list.back().version;
  // Example: a file at version 10 opened by a program whose newest migration is 9 throws here
  // before anything is touched. The error has Kind::other, so it is answered as the generic
  // internal error.
  if (current > newest) {
    throw StorageError("the database has schema version " + std::to_string(current) +
                       ", newer than this program knows (" + std::to_string(newest) + ")");
  }
  // Example: with current 3 and versions 1 to 9, entries 1 to 3 are skipped and 4 to 9 are applied
  // in order. If version 7 fails, 4 to 6 stay committed, and the next run starts again at 7.
  for (const auto& m : list) {
    // Any entry at or below the applied version is treated as already run. Its SQL is never
    // compared, so editing an applied migration has no effect on existing files.
    if (m.version <= current) continue;
    // SQLite schema changes are transactional. If a statement in the migration throws, the
    // Transaction destructor rolls back both the tables created so far and the version row,
    // leaving the file at the previous version.
    Transaction tx(connection);
    // execute runs every statement in the script in sequence. This allows one migration to create
    // several tables and indexes.
    connection.execute(std::string(m.sql));
    // The version row is written inside the same transaction as the schema change. The two
    // therefore commit together, and the recorded version never runs ahead of the tables that
    // actually exist.
    connection.prepare("INSERT INTO schema_migrations (version, name, applied_at) VALUES (?, ?, ?)")
        .bind(1, m.version)
        .bind(2, m.name)
        .bind(3, now_ms())
        .run();
    // Committing each migration separately keeps finished steps durable even if a later one fails.
    tx.commit();
  }
}

}  // namespace vexa::server::storage
