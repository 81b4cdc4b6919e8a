/*
 * Keeps brokerage onboarding state in SQLite: user registrations, one-time link requests keyed by
 * a token hash, and a broker connection per user that connect replaces. Each method takes a pooled
 * connection from db_ for its own duration, and each write runs inside a storage::Transaction
 * committed at the end. add_link_request creates a link request, link_request_open checks it
 * without using it, and take_link_request consumes it.
 */
#include "brokerage/brokerage_store.hpp"

namespace vexa::server::brokerage {

void SqliteBrokerageStore::register_user(const std::string& user_id, std::int64_t at) {
  auto c = db_.acquire();
  storage::Transaction tx(*c);
  // The check and the insert share one transaction, so a repeated registration keeps its first
  // registered_at.
  auto s = c->prepare("SELECT 1 FROM brokerage_registrations WHERE user_id = ?");
  s.bind(1, user_id);
  if (!s.step())
    c->prepare("INSERT INTO brokerage_registrations (user_id, registered_at) VALUES (?, ?)")
        .bind(1, user_id)
        .bind(2, at)
        .run();
  tx.commit();
}

bool SqliteBrokerageStore::registered(const std::string& user_id) {
  auto c = db_.acquire();
  auto s = c->prepare("SELECT 1 FROM brokerage_registrations WHERE user_id = ?");
  s.bind(1, user_id);
  return s.step();
}

void SqliteBrokerageStore::add_link_request(const std::string& user_id, const std::string& token_hash,
                                            std::int64_t expires_at) {
  auto c = db_.acquire();
  storage::Transaction tx(*c);
  // Any earlier request of the same user is dropped, so only the newest token from this method
  // works.
  c->prepare("DELETE FROM brokerage_link_requests WHERE user_id = ?").bind(1, user_id).run();
  c->prepare("INSERT INTO brokerage_link_requests (token_hash, user_id, expires_at) VALUES (?, ?, ?)")
      .bind(1, token_hash)
      .bind(2, user_id)
      .bind(3, expires_at)
      .run();
  tx.commit();
}

bool SqliteBrokerageStore::link_request_open(const std::string& token_hash, std::int64_t now) {
  auto c = db_.acquire();
  // A request is open only strictly before expires_at, and this check does not consume it.
  auto s = c->prepare("SELECT 1 FROM brokerage_link_requests WHERE token_hash = ? AND expires_at > ?");
  s.bind(1, token_hash).bind(2, now);
  return s.step();
}

std::optional<std::string> SqliteBrokerageStore::take_link_request(const std::string& token_hash,
                                                                   std::int64_t now) {
  auto c = db_.acquire();
  storage::Transaction tx(*c);
  std::optional<std::string> user;
  {
    // The select lives in this inner block, so its statement is gone before the delete below runs
    // on the same connection.
    auto s = c->prepare("SELECT user_id, expires_at FROM brokerage_link_requests WHERE token_hash = ?");
    s.bind(1, token_hash);
    if (s.step() && s.int64(1) > now) user = s.text(0);
  }
  // The row is deleted even when expired, so a token is taken at most once and an expired one is
  // purged. The user comes back only when the request was still open.
  c->prepare("DELETE FROM brokerage_link_requests WHERE token_hash = ?").bind(1, token_hash).run();
  tx.commit();
  return user;
}

void SqliteBrokerageStore::connect(const std::string& user_id, const Connection& connection) {
  auto c = db_.acquire();
  storage::Transaction tx(*c);
  // Replaces any existing connection of the user.
  c->prepare("DELETE FROM brokerage_connections WHERE user_id = ?").bind(1, user_id).run();
  c->prepare(
       "INSERT INTO brokerage_connections (id, user_id, broker, created_at, last_synced_at) VALUES (?, ?, ?, "
       "?, ?)")
      .bind(1, connection.id)
      .bind(2, user_id)
      .bind(3, connection.broker)
      .bind(4, connection.created_at)
      .bind(5, connection.last_synced_at)
      .run();
  tx.commit();
}

std::optional<Connection> SqliteBrokerageStore::connection(const std::string& user_id) {
  auto c = db_.acquire();
  auto s = c->prepare(
      "SELECT id, broker, created_at, last_synced_at FROM brokerage_connections WHERE user_id = ?");
  s.bind(1, user_id);
  if (!s.step()) return std::nullopt;
  // Fields are read in select order: id, broker, created_at, last_synced_at.
  return Connection{s.text(0), s.text(1), s.int64(2), s.int64(3)};
}

bool SqliteBrokerageStore::synced(const std::string& user_id, std::int64_t at) {
  auto c = db_.acquire();
  storage::Transaction tx(*c);
  int n = c->prepare("UPDATE brokerage_connections SET last_synced_at = ? WHERE user_id = ?")
              .bind(1, at)
              .bind(2, user_id)
              .run();
  tx.commit();
  // Returns false when the user has no connection to update.
  return n > 0;
}

bool SqliteBrokerageStore::disconnect(const std::string& user_id, const std::string& connection_id) {
  auto c = db_.acquire();
  storage::Transaction tx(*c);
  // Both the id and the user must match, so another user's connection id removes nothing and
  // returns false.
  int n = c->prepare("DELETE FROM brokerage_connections WHERE id = ? AND user_id = ?")
              .bind(1, connection_id)
              .bind(2, user_id)
              .run();
  tx.commit();
  return n > 0;
}

}  // namespace vexa::server::brokerage
