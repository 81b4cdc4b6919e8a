#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "storage/sqlite.hpp"

namespace vexa::server::alerts {

// The push tokens of each user's devices. A token belongs to one user: registering it again (after
// another account signed in on that device) moves it.
class DeviceTokenStore {
 public:
  virtual ~DeviceTokenStore() = default;
  // Keeps the user's newest `keep` tokens.
  virtual void add(const std::string& user_id, const std::string& token, const std::string& platform,
                   std::int64_t now, int keep) = 0;
  virtual bool remove(const std::string& user_id, const std::string& token) = 0;
  virtual std::vector<std::string> tokens(const std::string& user_id) = 0;
};

class SqliteDeviceTokenStore final : public DeviceTokenStore {
 public:
  explicit SqliteDeviceTokenStore(storage::Database& db) : db_(db) {}
  void add(const std::string& user_id, const std::string& token, const std::string& platform, std::int64_t now,
           int keep) override;
  bool remove(const std::string& user_id, const std::string& token) override;
  std::vector<std::string> tokens(const std::string& user_id) override;

 private:
  storage::Database& db_;
};

}  // namespace vexa::server::alerts
