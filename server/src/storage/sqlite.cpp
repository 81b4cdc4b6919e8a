/*
 * A thin RAII layer over the SQLite C API. Connection opens the file in WAL mode and caches one
 * prepared handle per SQL text. Statement borrows a cached handle, binds and reads values, and
 * resets the handle when it goes out of scope. Transaction brackets work with BEGIN IMMEDIATE and
 * ROLLBACK unless committed. Database keeps a pool of connections under a mutex and lends them
 * through Lease, which returns the connection when destroyed. Each failure becomes a StorageError
 * whose kind comes from fault_kind.
 */
#include "storage/sqlite.hpp"

#include <sqlite3.h>

namespace vexa::server::storage {
namespace {

// Reads the message and the extended code from the handle right after the failing call, before any
// other call can overwrite them.
[[noreturn]] void fail(sqlite3* db, std::string_view what) {
  if (!db) throw StorageError(std::string(what) + ": no database");
  throw StorageError(std::string(what) + ": " + sqlite3_errmsg(db), fault_kind(sqlite3_extended_errcode(db)));
}

}  // namespace

StorageError::Kind fault_kind(int sqlite_code) {
  // Extended codes keep the primary code in the low byte. For example, SQLITE_IOERR_WRITE is 778,
  // and 778 & 0xff = 10, which is SQLITE_IOERR, so it maps to no_space.
  switch (sqlite_code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return StorageError::Kind::busy;
    case SQLITE_FULL:
    case SQLITE_IOERR:
      return StorageError::Kind::no_space;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
      return StorageError::Kind::read_only;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      return StorageError::Kind::corrupt;
    default:
      return StorageError::Kind::other;
  }
}

// The handle belongs to the connection's cache, so it is reset rather than finalized. Clearing the
// bindings means the next borrower starts with every parameter set to NULL. A moved-from Statement
// has a null handle and does nothing here.
Statement::~Statement() {
  if (stmt_) {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
}

Statement& Statement::bind(int index, std::int64_t value) {
  if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) fail(db_, "bind");
  return *this;
}

// SQLITE_TRANSIENT makes SQLite copy the bytes, so the viewed text only needs to live until this
// call returns.
Statement& Statement::bind(int index, std::string_view value) {
  if (sqlite3_bind_text64(stmt_, index, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8) !=
      SQLITE_OK)
    fail(db_, "bind");
  return *this;
}

Statement& Statement::bind(int index, const Blob& value) {
  if (sqlite3_bind_blob64(stmt_, index, value.data(), value.size(), SQLITE_TRANSIENT) != SQLITE_OK)
    fail(db_, "bind");
  return *this;
}

Statement& Statement::bind(int index, std::nullopt_t) {
  if (sqlite3_bind_null(stmt_, index) != SQLITE_OK) fail(db_, "bind");
  return *this;
}

bool Statement::step() {
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  fail(db_, "step");
}

// Steps past any rows until the statement is done. It then reports sqlite3_changes, the row count
// of the most recent insert, update or delete on this connection.
int Statement::run() {
  while (step()) {
  }
  return sqlite3_changes(db_);
}

bool Statement::is_null(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

std::int64_t Statement::int64(int column) const { return sqlite3_column_int64(stmt_, column); }

// A NULL column yields a null pointer and therefore an empty string. The length comes from
// column_bytes, so text containing zero bytes is kept whole.
std::string Statement::text(int column) const {
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column))) : std::string();
}

std::optional<std::string> Statement::optional_text(int column) const {
  if (is_null(column)) return std::nullopt;
  return text(column);
}

std::optional<std::int64_t> Statement::optional_int64(int column) const {
  if (is_null(column)) return std::nullopt;
  return int64(column);
}

Blob Statement::blob(int column) const {
  const auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt_, column));
  int n = sqlite3_column_bytes(stmt_, column);
  return p ? Blob(p, p + n) : Blob();
}

// SQLite can return a handle even when opening fails, so the handle is closed before throwing.
// NOMUTEX removes SQLite's per-connection locking, which is why a connection must be used by only
// one thread at a time.
Connection::Connection(const std::filesystem::path& file, std::chrono::milliseconds busy_timeout) {
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  if (int rc = sqlite3_open_v2(file.c_str(), &db_, flags, nullptr); rc != SQLITE_OK) {
    std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
    int code = db_ ? sqlite3_extended_errcode(db_) : rc;
    sqlite3_close(db_);
    throw StorageError("cannot open " + file.string() + ": " + message, fault_kind(code));
  }
  sqlite3_extended_result_codes(db_, 1);
  // Concurrent writers wait for each other instead of failing at once.
  sqlite3_busy_timeout(db_, static_cast<int>(busy_timeout.count()));
  // WAL: readers never block the writer. FULL: a commit is on disk before the caller hears of it,
  // so an acknowledged write survives a crash of the process or of the machine.
  execute("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;");
}

Connection::~Connection() {
  for (auto& [sql, stmt] : cache_) sqlite3_finalize(stmt);
  sqlite3_close_v2(db_);
}

// The cache is keyed by the exact SQL text. Texts that differ only in spacing are prepared
// separately, and each handle stays until the connection closes.
Statement Connection::prepare(std::string_view sql) {
  auto it = cache_.find(std::string(sql));
  if (it == cache_.end()) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt,
                           nullptr) != SQLITE_OK)
      fail(db_, "prepare \"" + std::string(sql.substr(0, 60)) + "\"");
    it = cache_.emplace(std::string(sql), stmt).first;
  }
  return Statement(db_, it->second);
}

void Connection::execute(const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    std::string message = error ? error : "unknown error";
    sqlite3_free(error);
    throw StorageError("execute: " + message, fault_kind(sqlite3_extended_errcode(db_)));
  }
}

// quick_check returns the single row "ok" on a sound file. Otherwise it returns one row per
// problem, and only the first is reported.
std::optional<std::string> Connection::damage() {
  auto check = prepare("PRAGMA quick_check");
  if (!check.step()) return "the check returned nothing";
  std::string first = check.text(0);
  while (check.step()) {
  }
  if (first == "ok") return std::nullopt;
  return first;
}

bool Connection::read_only() const { return sqlite3_db_readonly(db_, "main") == 1; }

std::int64_t Connection::last_insert_id() const { return sqlite3_last_insert_rowid(db_); }

// Taking the write lock up front means a busy wait happens here, before any work, instead of when
// a read is later upgraded to a write.
Transaction::Transaction(Connection& connection) : connection_(connection) {
  connection_.execute("BEGIN IMMEDIATE");
}

Transaction::~Transaction() {
  if (done_) return;
  try {
    connection_.execute("ROLLBACK");
  } catch (...) {
    // Nothing more can be done; the connection rolls back on close anyway.
  }
}

void Transaction::commit() {
  connection_.execute("COMMIT");
  done_ = true;
}

// Asking for 0 connections still opens one, so acquire can never wait forever on an empty pool.
Database::Database(std::filesystem::path file, std::size_t connections, std::chrono::milliseconds busy_timeout)
    : file_(std::move(file)) {
  for (std::size_t i = 0; i < std::max<std::size_t>(1, connections); ++i)
    idle_.push_back(std::make_unique<Connection>(file_, busy_timeout));
}

// Blocks until another thread gives a connection back. The most recently returned connection is
// handed out first.
Database::Lease Database::acquire() {
  std::unique_lock lock(mutex_);
  available_.wait(lock, [&] { return !idle_.empty(); });
  auto c = std::move(idle_.back());
  idle_.pop_back();
  return Lease(*this, std::move(c));
}

// The waiter is notified after the lock is released, so it can take the mutex straight away.
void Database::give_back(std::unique_ptr<Connection> c) {
  {
    std::lock_guard lock(mutex_);
    idle_.push_back(std::move(c));
  }
  available_.notify_one();
}

// A moved-from Lease holds no connection and returns nothing to the pool.
Database::Lease::~Lease() {
  if (connection_) db_->give_back(std::move(connection_));
}

}  // namespace vexa::server::storage
