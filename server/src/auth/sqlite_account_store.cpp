/*
 * Stores users, sessions, refresh tokens, provider identities and password-reset links in SQLite,
 * using a connection acquired from the shared storage::Database for each call. Methods that write
 * several rows do so inside a Transaction and commit only after every check and write has passed.
 * Each session carries a generation number, and each of its refresh tokens is stamped with one;
 * rotate_refresh compares the two to tell a normal refresh, a retried one and a reused one apart.
 * Ending a session marks it revoked and deletes all of its refresh tokens, which is how upgrade,
 * reuse, revocation and password reset cut off further refreshes.
 */
#include "auth/sqlite_account_store.hpp"

namespace vexa::server::auth {

using storage::Connection;
using storage::Statement;
using storage::Transaction;

namespace {

// Reads five columns starting at `first`, in the order id, email, name, role, created_at. Every
// query that feeds it must select them in that order. Email and name may be NULL.
User read_user(const Statement& s, int first = 0) {
  return User{s.text(first), s.optional_text(first + 1), s.optional_text(first + 2), s.text(first + 3),
              s.int64(first + 4)};
}

std::optional<User> user_by_id(Connection& c, std::string_view id) {
  auto s = c.prepare("SELECT u.id, u.email, u.name, u.role, u.created_at FROM users u WHERE u.id = ?");
  s.bind(1, id);
  if (!s.step()) return std::nullopt;
  return read_user(s);
}

// A new session starts at generation 0, and so does its first refresh token, so rotate_refresh
// treats that token as current and unused.
void insert_session(Connection& c, std::string_view user_id, const NewSession& session, std::int64_t now) {
  c.prepare(
       "INSERT INTO sessions (id, user_id, generation, created_at, refreshed_at, expires_at) "
       "VALUES (?, ?, 0, ?, ?, ?)")
      .bind(1, session.id)
      .bind(2, user_id)
      .bind(3, now)
      .bind(4, now)
      .bind(5, session.expires_at)
      .run();
  c.prepare("INSERT INTO refresh_tokens (hash, session_id, generation, created_at) VALUES (?, ?, 0, ?)")
      .bind(1, session.refresh_hash)
      .bind(2, session.id)
      .bind(3, now)
      .run();
}

bool email_taken(Connection& c, std::string_view email) {
  auto s = c.prepare("SELECT 1 FROM users WHERE email = ?");
  s.bind(1, email);
  return s.step();
}

void insert_user(Connection& c, const NewUser& user, std::int64_t now) {
  c.prepare(
       "INSERT INTO users (id, email, name, role, password_hash, created_at, updated_at) "
       "VALUES (?, ?, ?, ?, ?, ?, ?)")
      .bind(1, user.id)
      .bind(2, user.email)
      .bind(3, user.name)
      .bind(4, user.role)
      .bind(5, user.password_hash)
      .bind(6, now)
      .bind(7, now)
      .run();
}

// The revoked_at IS NULL guard keeps the first revocation time and reason when a session is ended
// twice. The token delete runs either way.
void end_session(Connection& c, std::string_view session_id, std::string_view reason, std::int64_t now) {
  c.prepare("UPDATE sessions SET revoked_at = ?, revoked_reason = ? WHERE id = ? AND revoked_at IS NULL")
      .bind(1, now)
      .bind(2, reason)
      .bind(3, session_id)
      .run();
  // Spent or not, its refresh tokens are of no further use.
  c.prepare("DELETE FROM refresh_tokens WHERE session_id = ?").bind(1, session_id).run();
}

}  // namespace

SqliteAccountStore::SqliteAccountStore(storage::Database& db) : db_(db) {}

std::optional<User> SqliteAccountStore::create_user(const NewUser& user, const NewSession& session,
                                                    std::int64_t now) {
  auto c = db_.acquire();
  Transaction tx(*c);
  // A user without an email skips the uniqueness check, so guests without email never collide. A
  // taken email returns nullopt before anything is written.
  if (user.email && email_taken(*c, *user.email)) return std::nullopt;
  insert_user(*c, user, now);
  insert_session(*c, user.id, session, now);
  tx.commit();
  // Builds the result from the input instead of reading it back, with created_at equal to now.
  return User{user.id, user.email, user.name, user.role, now};
}

std::optional<Credentials> SqliteAccountStore::find_by_email(std::string_view email) {
  auto c = db_.acquire();
  auto s = c->prepare(
      "SELECT u.id, u.email, u.name, u.role, u.created_at, u.password_hash FROM users u "
      "WHERE u.email = ?");
  s.bind(1, email);
  if (!s.step()) return std::nullopt;
  // password_hash is column 5, right after the five columns read_user takes. It is optional, for
  // accounts that have no password.
  return Credentials{read_user(s), s.optional_text(5)};
}

std::optional<User> SqliteAccountStore::session_user(std::string_view session_id, std::string_view user_id,
                                                     std::int64_t now) {
  auto c = db_.acquire();
  // Matches only when the session belongs to this user, is not revoked and expires after now. A
  // user id mismatch looks the same as a missing session.
  auto s = c->prepare(
      "SELECT u.id, u.email, u.name, u.role, u.created_at FROM sessions s JOIN users u ON u.id = s.user_id "
      "WHERE s.id = ? AND s.user_id = ? AND s.revoked_at IS NULL AND s.expires_at > ?");
  s.bind(1, session_id).bind(2, user_id).bind(3, now);
  if (!s.step()) return std::nullopt;
  return read_user(s);
}

void SqliteAccountStore::add_session(std::string_view user_id, const NewSession& session, std::int64_t now) {
  auto c = db_.acquire();
  Transaction tx(*c);
  insert_session(*c, user_id, session, now);
  tx.commit();
}

Upgrade SqliteAccountStore::upgrade_guest(std::string_view user_id, std::string_view email,
                                          std::string_view password_hash,
                                          const std::optional<std::string>& name,
                                          std::string_view old_session, const NewSession& session,
                                          std::int64_t now) {
  auto c = db_.acquire();
  Transaction tx(*c);
  auto user = user_by_id(*c, user_id);
  // The checks run inside the transaction in this order, and the first failure decides the result:
  // missing user, then not a guest, then email in use by any account.
  if (!user) return Upgrade::no_user;
  if (user->role != role_guest) return Upgrade::not_a_guest;
  if (email_taken(*c, email)) return Upgrade::email_taken;
  // COALESCE keeps the current name when no new one is given.
  c->prepare(
       "UPDATE users SET email = ?, password_hash = ?, name = COALESCE(?, name), role = ?, updated_at = ? "
       "WHERE id = ?")
      .bind(1, email)
      .bind(2, password_hash)
      .bind(3, name)
      .bind(4, role_user)
      .bind(5, now)
      .bind(6, user_id)
      .run();
  // The guest session is revoked and its tokens deleted, so only the session created next can
  // refresh.
  end_session(*c, old_session, "upgraded", now);
  insert_session(*c, user_id, session, now);
  tx.commit();
  return Upgrade::upgraded;
}

Rotation SqliteAccountStore::rotate_refresh(const util::Bytes& presented, const util::Bytes& successor,
                                            std::int64_t new_expiry, std::int64_t now) {
  auto c = db_.acquire();
  Transaction tx(*c);
  auto s = c->prepare(
      "SELECT t.session_id, t.generation, t.used_at, s.generation, s.revoked_at, s.expires_at, s.user_id "
      "FROM refresh_tokens t JOIN sessions s ON s.id = t.session_id WHERE t.hash = ?");
  s.bind(1, presented);
  if (!s.step()) return Rotation{Rotation::Kind::unknown, std::nullopt, {}};
  std::string session_id = s.text(0);
  std::int64_t token_generation = s.int64(1);
  std::optional<std::int64_t> used_at = s.optional_int64(2);
  std::int64_t session_generation = s.int64(3);
  // A session counts as ended when it has been revoked or when expires_at is at or before now.
  bool ended = !s.is_null(4) || s.int64(5) <= now;
  std::string user_id = s.text(6);
  s.step();  // finish the statement before writing

  // An ended session gives unknown but still reports its id to the caller.
  if (ended) return Rotation{Rotation::Kind::unknown, std::nullopt, session_id};

  std::int64_t next_generation;
  // The current, unused token. For example, with the session at generation 3 and the token at 3,
  // the token is marked used, the session moves to 4, and the successor is stamped 4.
  if (!used_at && token_generation == session_generation) {
    c->prepare("UPDATE refresh_tokens SET used_at = ? WHERE hash = ?").bind(1, now).bind(2, presented).run();
    next_generation = session_generation + 1;
  } else if (token_generation == session_generation - 1) {
    // The current generation is still unused: a race, or a lost answer. Both callers end up signed in.
    if (!used_at)
      c->prepare("UPDATE refresh_tokens SET used_at = ? WHERE hash = ?").bind(1, now).bind(2, presented).run();
    // The token is one generation behind. For example, with the session at 4 and the token at 3,
    // the session stays at 4 and one more generation-4 token is added, so the successors of both
    // calls work.
    next_generation = session_generation;
  } else {
    // Every other case is treated as reuse: an older token, or a current one that is already used.
    // The session and all its tokens are ended, this is committed, and no user is returned.
    end_session(*c, session_id, "refresh token reuse", now);
    tx.commit();
    return Rotation{Rotation::Kind::reused, std::nullopt, session_id};
  }
  // Each accepted refresh moves the session's expiry to new_expiry.
  c->prepare("UPDATE sessions SET generation = ?, refreshed_at = ?, expires_at = ? WHERE id = ?")
      .bind(1, next_generation)
      .bind(2, now)
      .bind(3, new_expiry)
      .bind(4, session_id)
      .run();
  // The successor is stored at the generation the session now holds, which makes it the current
  // token.
  c->prepare("INSERT INTO refresh_tokens (hash, session_id, generation, created_at) VALUES (?, ?, ?, ?)")
      .bind(1, successor)
      .bind(2, session_id)
      .bind(3, next_generation)
      .bind(4, now)
      .run();
  auto user = user_by_id(*c, user_id);
  tx.commit();
  return Rotation{Rotation::Kind::rotated, user, session_id};
}

std::optional<std::pair<std::string, std::string>> SqliteAccountStore::refresh_owner(
    const util::Bytes& hash) {
  auto c = db_.acquire();
  auto s = c->prepare(
      "SELECT s.id, s.user_id FROM refresh_tokens t JOIN sessions s ON s.id = t.session_id WHERE t.hash = ?");
  s.bind(1, hash);
  if (!s.step()) return std::nullopt;
  return std::make_pair(s.text(0), s.text(1));
}

void SqliteAccountStore::revoke_session(std::string_view session_id, std::string_view reason,
                                        std::int64_t now) {
  auto c = db_.acquire();
  Transaction tx(*c);
  end_session(*c, session_id, reason, now);
  tx.commit();
}

bool SqliteAccountStore::set_role(std::string_view email, std::string_view role, std::int64_t now) {
  auto c = db_.acquire();
  // The role filter skips guests. The result is whether a row changed, so an unknown email, a
  // guest and an email with no row all give false.
  return c->prepare("UPDATE users SET role = ?, updated_at = ? WHERE email = ? AND role <> 'GUEST'")
             .bind(1, role)
             .bind(2, now)
             .bind(3, email)
             .run() > 0;
}

bool SqliteAccountStore::delete_user(std::string_view user_id) {
  auto c = db_.acquire();
  Transaction tx(*c);
  int removed = c->prepare("DELETE FROM users WHERE id = ?").bind(1, user_id).run();
  tx.commit();
  return removed > 0;
}

void SqliteAccountStore::add_password_reset(std::string_view user_id, const util::Bytes& hash,
                                            std::int64_t expires_at, std::int64_t now) {
  auto c = db_.acquire();
  Transaction tx(*c);
  // Old links die when a new one is asked for, and spent or expired ones are not kept.
  c->prepare("DELETE FROM password_resets WHERE user_id = ? OR expires_at <= ?")
      .bind(1, user_id)
      .bind(2, now)
      .run();
  c->prepare("INSERT INTO password_resets (hash, user_id, created_at, expires_at) VALUES (?, ?, ?, ?)")
      .bind(1, hash)
      .bind(2, user_id)
      .bind(3, now)
      .bind(4, expires_at)
      .run();
  tx.commit();
}

bool SqliteAccountStore::password_reset_usable(const util::Bytes& hash, std::int64_t now) {
  auto c = db_.acquire();
  // A read-only check. reset_password repeats the same conditions inside its transaction, so a
  // link that passes here can still fail there if it was used or expired in between.
  auto s = c->prepare("SELECT 1 FROM password_resets WHERE hash = ? AND used_at IS NULL AND expires_at > ?");
  s.bind(1, hash).bind(2, now);
  return s.step();
}

bool SqliteAccountStore::reset_password(const util::Bytes& hash, std::string_view password_hash,
                                        std::int64_t now) {
  auto c = db_.acquire();
  Transaction tx(*c);
  auto s =
      c->prepare("SELECT user_id FROM password_resets WHERE hash = ? AND used_at IS NULL AND expires_at > ?");
  s.bind(1, hash).bind(2, now);
  if (!s.step()) return false;
  std::string user_id = s.text(0);
  // Steps past the single row to finish the statement before writing.
  s.step();
  // The link is marked used, not deleted, so the used_at IS NULL filter rejects it from now on.
  c->prepare("UPDATE password_resets SET used_at = ? WHERE hash = ?").bind(1, now).bind(2, hash).run();
  c->prepare("UPDATE users SET password_hash = ?, updated_at = ? WHERE id = ?")
      .bind(1, password_hash)
      .bind(2, now)
      .bind(3, user_id)
      .run();
  // Collects the open session ids and closes the statement before ending any of them, so the read
  // finishes before the writes.
  std::vector<std::string> sessions;
  {
    auto list = c->prepare("SELECT id FROM sessions WHERE user_id = ? AND revoked_at IS NULL");
    list.bind(1, user_id);
    while (list.step()) sessions.push_back(list.text(0));
  }
  // Each open session of the user loses its refresh tokens, so every device has to sign in again
  // with the new password.
  for (const auto& id : sessions) end_session(*c, id, "password reset", now);
  tx.commit();
  return true;
}

std::pair<User, bool> SqliteAccountStore::sign_in_identity(const Identity& identity, const NewUser& fresh,
                                                           const NewSession& session, std::int64_t now) {
  auto c = db_.acquire();
  Transaction tx(*c);
  std::optional<User> user;
  bool created = false;
  {
    auto s = c->prepare("SELECT user_id FROM identities WHERE provider = ? AND subject = ?");
    s.bind(1, identity.provider).bind(2, identity.subject);
    // A known (provider, subject) pair decides the user. If that user row no longer exists, the
    // lookup falls through as if the pair were new.
    if (s.step()) {
      std::string id = s.text(0);
      s.step();
      user = user_by_id(*c, id);
    }
  }
  // Otherwise, an existing account with the provider's email is the one signed in.
  if (!user && identity.email) {
    auto s = c->prepare("SELECT u.id, u.email, u.name, u.role, u.created_at FROM users u WHERE u.email = ?");
    s.bind(1, *identity.email);
    if (s.step()) user = read_user(s);
  }
  // `fresh` is inserted only when neither lookup matched, and `created` reports that to the
  // caller.
  if (!user) {
    insert_user(*c, fresh, now);
    user = User{fresh.id, fresh.email, fresh.name, fresh.role, now};
    created = true;
  }
  // The upsert links a new pair to the chosen user. For a known pair it only refreshes the stored
  // email and keeps the user_id it already had.
  c->prepare(
       "INSERT INTO identities (provider, subject, user_id, email, created_at) VALUES (?, ?, ?, ?, ?) "
       "ON CONFLICT (provider, subject) DO UPDATE SET email = excluded.email")
      .bind(1, identity.provider)
      .bind(2, identity.subject)
      .bind(3, user->id)
      .bind(4, identity.email)
      .bind(5, now)
      .run();
  insert_session(*c, user->id, session, now);
  tx.commit();
  return {*user, created};
}

}  // namespace vexa::server::auth
