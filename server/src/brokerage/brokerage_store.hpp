#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "storage/sqlite.hpp"

namespace vexa::server::brokerage {

// A user's link to the (stand-in) aggregation service: one at a time.
struct Connection {
  std::string id;
  std::string broker;
  std::int64_t created_at = 0;  // milliseconds since the epoch
  std::int64_t last_synced_at = 0;
};

// Where each user's registration, pending link pages and link live. Every row belongs to a user and goes
// with the account.
class BrokerageStore {
 public:
  virtual ~BrokerageStore() = default;

  // Registers the user with the aggregation service; registering again changes nothing.
  virtual void register_user(const std::string& user_id, std::int64_t at) = 0;
  virtual bool registered(const std::string& user_id) = 0;
  // A link page the user may open until `expires_at` (only the token's hash is kept). Older pending pages
  // of the user are dropped.
  virtual void add_link_request(const std::string& user_id, const std::string& token_hash,
                                std::int64_t expires_at) = 0;
  // Whether a pending link page exists and has not expired.
  virtual bool link_request_open(const std::string& token_hash, std::int64_t now) = 0;
  // Uses up a pending link page: the user it was for, when it exists and has not expired.
  virtual std::optional<std::string> take_link_request(const std::string& token_hash, std::int64_t now) = 0;
  // Links the user, replacing an earlier link.
  virtual void connect(const std::string& user_id, const Connection& connection) = 0;
  virtual std::optional<Connection> connection(const std::string& user_id) = 0;
  // Marks the user's link as synced at `at`; false without one.
  virtual bool synced(const std::string& user_id, std::int64_t at) = 0;
  // Removes the user's link with this id; false when the user has none by that id.
  virtual bool disconnect(const std::string& user_id, const std::string& connection_id) = 0;
};

class SqliteBrokerageStore final : public BrokerageStore {
 public:
  explicit SqliteBrokerageStore(storage::Database& db) : db_(db) {}
  void register_user(const std::string& user_id, std::int64_t at) override;
  bool registered(const std::string& user_id) override;
  void add_link_request(const std::string& user_id, const std::string& token_hash,
                        std::int64_t expires_at) override;
  bool link_request_open(const std::string& token_hash, std::int64_t now) override;
  std::optional<std::string> take_link_request(const std::string& token_hash, std::int64_t now) override;
  void connect(const std::string& user_id, const Connection& connection) override;
  std::optional<Connection> connection(const std::string& user_id) override;
  bool synced(const std::string& user_id, std::int64_t at) override;
  bool disconnect(const std::string& user_id, const std::string& connection_id) override;

 private:
  storage::Database& db_;
};

}  // namespace vexa::server::brokerage
