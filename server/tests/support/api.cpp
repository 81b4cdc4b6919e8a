/*
 * Helpers that tests call against a running server. bearer builds an Authorization header list,
 * and new_guest and new_account post to the auth routes and return the parsed reply. A non-200
 * status is recorded as a non-fatal gtest failure, and the body is still returned, or null when it
 * is not JSON. count_rows and run_sql skip HTTP and open vexa.db in the data directory directly.
 * Each call uses its own connection and closes it before returning or throwing.
 */
#include "support/api.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <stdexcept>

namespace vexa::server::testing {

HeaderList bearer(const std::string& access_token) { return {{"Authorization", "Bearer " + access_token}}; }

nlohmann::json new_guest(const HttpClient& client) {
  auto r = client.post_json("/auth/guest", nlohmann::json::object());
  // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions returning
  // void; the test carries on with whatever JSON came back.
  EXPECT_EQ(r.status, 200) << r.body;
  return r.json();
}

nlohmann::json new_account(const HttpClient& client, const std::string& email, const std::string& password) {
  auto r = client.post_json("/auth/register", {{"email", email}, {"password", password}});
  EXPECT_EQ(r.status, 200) << r.body;
  return r.json();
}

long count_rows(const std::filesystem::path& data_dir, const std::string& sql) {
  sqlite3* db = nullptr;
  // Read-only, so a counting query cannot change the server's data. The handle is closed even on
  // failure, because SQLite may allocate one when the open fails.
  if (sqlite3_open_v2((data_dir / "vexa.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    throw std::runtime_error("cannot open the database");
  }
  // Waits up to 5 seconds on the running server's locks instead of failing at once with
  // SQLITE_BUSY.
  sqlite3_busy_timeout(db, 5000);
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
    // Copied before sqlite3_close, because the message belongs to the connection.
    std::string message = sqlite3_errmsg(db);
    sqlite3_close(db);
    throw std::runtime_error("bad query: " + message);
  }
  // Only result rows are counted; column values are never read.
  long rows = 0;
  while (sqlite3_step(stmt) == SQLITE_ROW) ++rows;
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return rows;
}

void run_sql(const std::filesystem::path& data_dir, const std::string& sql) {
  sqlite3* db = nullptr;
  // Without SQLITE_OPEN_CREATE the database file must already exist, so a data directory the
  // server never initialised fails here.
  if (sqlite3_open_v2((data_dir / "vexa.db").c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    throw std::runtime_error("cannot open the database");
  }
  sqlite3_busy_timeout(db, 5000);
  char* error = nullptr;
  int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
  // The message is copied before sqlite3_free. The connection is closed before the throw, so a
  // failing statement does not leave the file open.
  std::string message = error ? error : "";
  sqlite3_free(error);
  sqlite3_close(db);
  if (rc != SQLITE_OK) throw std::runtime_error("statement failed: " + message);
}

}  // namespace vexa::server::testing
