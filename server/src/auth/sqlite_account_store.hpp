/*
 * Declares the SQLite implementation of AccountStore. It holds no state except a reference to the
 * database it draws connections from.
 */
#pragma once

#include "auth/account_store.hpp"
#include "storage/sqlite.hpp"

namespace vexa::server::auth {

class SqliteAccountStore final : public AccountStore {
 public:
  // The database must outlive the store, because only a reference is kept.
  explicit SqliteAccountStore(storage::Database& db);

  std::optional<User> create_user(const NewUser& user, const NewSession& session, std::int64_t now) override;
  std::optional<Credentials> find_by_email(std::string_view email) override;
  std::optional<User> session_user(std::string_view session_id, std::string_view user_id,
                                   std::int64_t now) override;
  void add_session(std::string_view user_id, const NewSession& session, std::int64_t now) override;
  Upgrade upgrade_guest(std::string_view user_id, std::string_view email, std::string_view password_hash,
                        const std::optional<std::string>& name, std::string_view old_session,
                        const NewSession& session, std::int64_t now) override;
  // `presented` and `successor` are refresh token hashes, matched against and stored in the hash
  // column. `new_expiry` becomes the session's expiry when a rotation is accepted.
  Rotation rotate_refresh(const util::Bytes& presented, const util::Bytes& successor, std::int64_t new_expiry,
                          std::int64_t now) override;
  // Returns the session id first, then the user id.
  std::optional<std::pair<std::string, std::string>> refresh_owner(const util::Bytes& hash) override;
  void revoke_session(std::string_view session_id, std::string_view reason, std::int64_t now) override;
  bool delete_user(std::string_view user_id) override;
  bool set_role(std::string_view email, std::string_view role, std::int64_t now) override;
  void add_password_reset(std::string_view user_id, const util::Bytes& hash, std::int64_t expires_at,
                          std::int64_t now) override;
  bool password_reset_usable(const util::Bytes& hash, std::int64_t now) override;
  bool reset_password(const util::Bytes& hash, std::string_view password_hash, std::int64_t now) override;
  // Returns the user who was signed in, and true when `fresh` was inserted for them.
  std::pair<User, bool> sign_in_identity(const Identity& identity, const NewUser& fresh,
                                         const NewSession& session, std::int64_t now) override;

 private:
  storage::Database& db_;
};

}  // namespace vexa::server::auth
