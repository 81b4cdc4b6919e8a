#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "auth/user.hpp"
#include "util/crypto.hpp"

namespace vexa::server::auth {

struct NewUser {
  std::string id;
  std::optional<std::string> email;
  std::optional<std::string> name;
  std::string role;
  std::optional<std::string> password_hash;
};

struct NewSession {
  std::string id;
  util::Bytes refresh_hash;
  std::int64_t expires_at = 0;
};

struct Credentials {
  User user;
  std::optional<std::string> password_hash;
};

// An account at an identity provider.
struct Identity {
  std::string provider;  // "google", "apple"
  std::string subject;   // the provider's stable id of the person
  std::optional<std::string> email;
  std::optional<std::string> name;
};

struct Rotation {
  enum class Kind {
    rotated,  // the token was current: here is the next one
    unknown,  // no such token, or its session has ended
    reused,   // an already spent token came back: the whole session was revoked
  };
  Kind kind;
  std::optional<User> user;
  std::string session_id;
};

enum class Upgrade { upgraded, email_taken, not_a_guest, no_user };

// Storage of accounts, sessions and refresh tokens. Each operation is atomic on its own;
// nothing above this interface knows which database holds the data.
class AccountStore {
 public:
  virtual ~AccountStore() = default;

  // A new user with a first session. Nothing when the e-mail is already registered.
  virtual std::optional<User> create_user(const NewUser& user, const NewSession& session,
                                          std::int64_t now) = 0;
  virtual std::optional<Credentials> find_by_email(std::string_view email) = 0;
  // The user of a session that is neither revoked nor expired.
  virtual std::optional<User> session_user(std::string_view session_id, std::string_view user_id,
                                           std::int64_t now) = 0;
  virtual void add_session(std::string_view user_id, const NewSession& session, std::int64_t now) = 0;
  // Gives a guest an e-mail and password, keeping its id and data; ends `old_session` and opens `session`.
  virtual Upgrade upgrade_guest(std::string_view user_id, std::string_view email,
                                std::string_view password_hash, const std::optional<std::string>& name,
                                std::string_view old_session, const NewSession& session,
                                std::int64_t now) = 0;
  // Spends the presented refresh token and stores its successor.
  // A token of the generation just before the current one gets a successor too, however long ago it was
  // spent: no token of the current generation has been used yet, so either two requests raced or the
  // answer to the first refresh never reached the client, and ending the session would sign it out for
  // nothing. Only a token older than that (its successor's successor exists, so someone did use the
  // successor) is reuse, and revokes the session.
  virtual Rotation rotate_refresh(const util::Bytes& presented, const util::Bytes& successor,
                                  std::int64_t new_expiry, std::int64_t now) = 0;
  // Session and user of a refresh token, spent or not.
  virtual std::optional<std::pair<std::string, std::string>> refresh_owner(const util::Bytes& hash) = 0;
  virtual void revoke_session(std::string_view session_id, std::string_view reason, std::int64_t now) = 0;
  // Removes the user and, through the schema, everything that belongs to them.
  virtual bool delete_user(std::string_view user_id) = 0;
  // Gives the registered account with this e-mail the role USER or ADMIN; false when there is none. Roles
  // change only here, from the operator's command line: nothing in the HTTP API reaches it.
  virtual bool set_role(std::string_view email, std::string_view role, std::int64_t now) = 0;

  virtual void add_password_reset(std::string_view user_id, const util::Bytes& hash, std::int64_t expires_at,
                                  std::int64_t now) = 0;
  virtual bool password_reset_usable(const util::Bytes& hash, std::int64_t now) = 0;
  // Sets the password of the reset's user, spends the reset and ends all of that user's sessions.
  virtual bool reset_password(const util::Bytes& hash, std::string_view password_hash, std::int64_t now) = 0;

  // The user signed in through `identity`: the linked one, else the account with the same e-mail (which gets
  // linked), else `fresh` (created and linked). A session is opened for whoever it is.
  // The flag tells whether the user was created.
  virtual std::pair<User, bool> sign_in_identity(const Identity& identity, const NewUser& fresh,
                                                 const NewSession& session, std::int64_t now) = 0;
};

}  // namespace vexa::server::auth
