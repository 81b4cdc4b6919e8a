#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace vexa::server::storage {

// A database fault (disk full, corruption, a broken statement). Domain outcomes such as "not found" or
// "already taken" are values of the repositories; this is the unexpected kind, answered with 500.
class StorageError : public std::runtime_error {
 public:
  // What went wrong, as far as it changes what a caller can do about it.
  enum class Kind {
    busy,       // another writer held the database past the busy time-out: try again
    no_space,   // the disk (or the file size limit) is full, or a write to it failed
    read_only,  // the file or its folder cannot be written
    corrupt,    // the file is damaged or is not a database
    other,
  };

  explicit StorageError(const std::string& what, Kind kind = Kind::other)
      : std::runtime_error(what), kind_(kind) {}
  Kind kind() const { return kind_; }

 private:
  Kind kind_;
};

// The kind of an SQLite result code.
StorageError::Kind fault_kind(int sqlite_code);

using Blob = std::vector<std::uint8_t>;

// A prepared statement borrowed from its connection's cache; reset when it goes out of scope.
class Statement {
 public:
  Statement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  Statement(Statement&& other) noexcept : db_(other.db_), stmt_(other.stmt_) { other.stmt_ = nullptr; }

  // Parameters are numbered from 1.
  Statement& bind(int index, std::int64_t value);
  Statement& bind(int index, int value) { return bind(index, static_cast<std::int64_t>(value)); }
  Statement& bind(int index, std::string_view value);
  Statement& bind(int index, const char* value) { return bind(index, std::string_view(value)); }
  Statement& bind(int index, const std::string& value) { return bind(index, std::string_view(value)); }
  Statement& bind(int index, const Blob& value);
  Statement& bind(int index, std::nullopt_t);
  template <typename T>
  Statement& bind(int index, const std::optional<T>& value) {
    return value ? bind(index, *value) : bind(index, std::nullopt);
  }

  // True while a row is available.
  bool step();
  // Runs a statement that returns no rows; returns the number of changed rows.
  int run();

  // Columns are numbered from 0.
  bool is_null(int column) const;
  std::int64_t int64(int column) const;
  std::string text(int column) const;
  std::optional<std::string> optional_text(int column) const;
  std::optional<std::int64_t> optional_int64(int column) const;
  Blob blob(int column) const;

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_;
};

// One open database connection with its statement cache. Not shared between threads at the same time.
class Connection {
 public:
  // `busy_timeout`: how long a statement waits for another connection's write lock before failing busy.
  explicit Connection(const std::filesystem::path& file,
                      std::chrono::milliseconds busy_timeout = std::chrono::milliseconds(5000));
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // `sql` is kept as the cache key: pass string literals (or text that outlives the connection).
  Statement prepare(std::string_view sql);
  // Runs one or more statements without results (schema changes, pragmas).
  void execute(const std::string& sql);
  // Reads the whole file for damage (PRAGMA quick_check); the first problem found, if any.
  std::optional<std::string> damage();
  // The file could only be opened for reading (its permissions, or a read-only file system).
  bool read_only() const;
  std::int64_t last_insert_id() const;

 private:
  sqlite3* db_ = nullptr;
  std::unordered_map<std::string, sqlite3_stmt*> cache_;
};

// BEGIN IMMEDIATE ... COMMIT. Rolls back unless committed, so a thrown fault leaves nothing half-written.
// Immediate: the write lock is taken up front, which lets the busy timeout order concurrent writers
// instead of failing one of them when it tries to upgrade a read.
class Transaction {
 public:
  explicit Transaction(Connection& connection);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void commit();

 private:
  Connection& connection_;
  bool done_ = false;
};

// A fixed set of connections to one database file, lent out one at a time.
class Database {
 public:
  // Opens (creating when needed) the file with WAL, foreign keys and a busy timeout.
  Database(std::filesystem::path file, std::size_t connections,
           std::chrono::milliseconds busy_timeout = std::chrono::milliseconds(5000));

  class Lease {
   public:
    Lease(Database& db, std::unique_ptr<Connection> c) : db_(&db), connection_(std::move(c)) {}
    ~Lease();
    Lease(Lease&&) = default;
    Connection& operator*() { return *connection_; }
    Connection* operator->() { return connection_.get(); }

   private:
    Database* db_;
    std::unique_ptr<Connection> connection_;
  };

  Lease acquire();
  const std::filesystem::path& file() const { return file_; }

 private:
  void give_back(std::unique_ptr<Connection> c);

  std::filesystem::path file_;
  std::mutex mutex_;
  std::condition_variable available_;
  std::vector<std::unique_ptr<Connection>> idle_;
};

}  // namespace vexa::server::storage
