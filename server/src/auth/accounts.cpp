/*
 * Runs each account operation against an AccountStore: the public methods first pass the caller
 * through WindowLimiter instances keyed by "address:" or "account:" strings, then validate input,
 * hash or verify a password where one is involved, and only then write to the store. Sign-ins that
 * start a session go through new_session, which stores only a hash of a fresh refresh token, and
 * then signed_in, which issues the access token for that session. Results are Outcome values,
 * either the result or a Failure whose Fault and retry delay failure_response turns into HTTP. All
 * times come from the injected clock in milliseconds.
 */
#include "auth/accounts.hpp"

#include "auth/passwords.hpp"
#include "auth/texts.hpp"
#include "auth/validation.hpp"
#include "log/log.hpp"
#include "util/crypto.hpp"

namespace vexa::server::auth {
namespace {

// A saturated hashing pool frees up within a second or two.
constexpr std::int64_t busy_retry_ms = 2000;

Failure invalid(const text::Text& why) { return Failure{Fault::invalid_input, why}; }
// The hashing pool turned the caller away: it is full, or the server is stopping (and back in a moment when
// it is restarting).
Failure busy() {
  // Whether the pool is full or stopping, the retry delay is the same fixed busy_retry_ms; only
  // the message differs.
  return Failure{Fault::busy, hashing_stopped() ? texts::server_stopping : texts::server_busy, busy_retry_ms};
}
// wait_ms is whatever the limiter reported, carried along so the response can send it as
// Retry-After.
Failure limited(std::int64_t wait_ms) { return Failure{Fault::rate_limited, texts::too_many_attempts, wait_ms}; }

// Key for the per-address limiters; the per-account limits use "account:" plus the normalised
// email or the user id instead.
std::string address_key(std::string_view address) { return "address:" + std::string(address); }

// What a new account gives, checked and normalised.
struct SignUp {
  std::string email;
  std::optional<std::string> name;
};

// Checks email, then password, then name, and returns the first problem found, so a request with
// several bad fields reports only the earliest one. On success the normalised email and the
// cleaned name are moved out of their variants.
Outcome<SignUp> check_sign_up(std::string_view email, std::string_view password,
                              const std::optional<std::string>& name) {
  auto normal = normalise_email(email);
  if (auto* why = std::get_if<text::Text>(&normal)) return invalid(*why);
  if (auto why = password_problem(password)) return invalid(*why);
  auto clean_name = normalise_name(name);
  if (auto* why = std::get_if<text::Text>(&clean_name)) return invalid(*why);
  return SignUp{std::get<std::string>(std::move(normal)),
                std::get<std::optional<std::string>>(std::move(clean_name))};
}

}  // namespace

// The two failure limiters use failure_window and every other limiter uses the shared window, each
// with its own count from settings.limits. The store and the outbox are held by reference and must
// outlive this object.
Accounts::Accounts(AccountStore& store, std::string signing_key, util::Clock clock, AccountSettings settings,
                   Outbox& outbox)
    : store_(store),
      tokens_(std::move(signing_key), settings.access_lifetime),
      clock_(std::move(clock)),
      settings_(settings),
      outbox_(outbox),
      failures_per_address_(settings.limits.failures_per_address, settings.limits.failure_window),
      failures_per_account_(settings.limits.failures_per_account, settings.limits.failure_window),
      guests_(settings.limits.guests, settings.limits.window),
      registrations_(settings.limits.registrations, settings.limits.window),
      upgrades_(settings.limits.upgrades, settings.limits.window),
      upgrades_per_account_(settings.limits.upgrades_per_account, settings.limits.window),
      logins_(settings.limits.logins, settings.limits.window),
      reset_requests_(settings.limits.reset_requests, settings.limits.window),
      reset_requests_per_account_(settings.limits.reset_requests_per_account, settings.limits.window) {}

// Writes the new refresh token to the out parameter and returns the session record with a new id,
// only the token's hash, and an expiry of now plus session_lifetime in milliseconds: the default
// 30 days gives now + 2,592,000,000.
NewSession Accounts::new_session(std::string& refresh_token) const {
  refresh_token = new_refresh_token();
  return NewSession{
      util::uuid(), token_hash(refresh_token),
      clock_() + std::chrono::duration_cast<std::chrono::milliseconds>(settings_.session_lifetime).count()};
}

// The access token names both the user id and the session id, and authenticate later looks up that
// pair in the store.
SignedIn Accounts::signed_in(const User& user, const std::string& session_id, std::string refresh_token,
                             bool is_new) const {
  return SignedIn{tokens_.issue(user.id, session_id, clock_()), std::move(refresh_token), user, is_new};
}

Outcome<SignedIn> Accounts::create_guest(std::string_view address) {
  // Only the guest limiter guards this path; no password work is done, so there is no busy case.
  if (auto wait = guests_.admit(address_key(address), clock_())) return limited(wait);
  std::string refresh;
  NewSession session = new_session(refresh);
  // A guest has no email, no name and no password hash, so it can never pass login.
  NewUser user{util::uuid(), std::nullopt, std::nullopt, std::string(role_guest), std::nullopt};
  auto created = store_.create_user(user, session, clock_());
  return signed_in(*created, session.id, std::move(refresh), true);
}

Outcome<SignedIn> Accounts::register_account(std::string_view email, std::string_view password,
                                             const std::optional<std::string>& name,
                                             std::string_view address) {
  // The attempt is counted before any validation, so malformed requests use up the allowance as
  // well.
  if (auto wait = registrations_.admit(address_key(address), clock_())) return limited(wait);
  auto checked = check_sign_up(email, password, name);
  if (auto* refused = std::get_if<Failure>(&checked)) return *refused;
  auto& given = std::get<SignUp>(checked);

  // An empty result means the hashing pool turned the request away, which is answered as busy with
  // a retry delay.
  auto hash = hash_password(password);
  if (!hash) return busy();
  std::string refresh;
  NewSession session = new_session(refresh);
  NewUser user{util::uuid(), given.email, given.name, std::string(role_user), std::move(*hash)};
  auto created = store_.create_user(user, session, clock_());
  // An empty result from create_user is reported as the email already being taken.
  if (!created) return Failure{Fault::email_taken, texts::email_taken};
  return signed_in(*created, session.id, std::move(refresh), true);
}

Outcome<SignedIn> Accounts::login(std::string_view email, std::string_view password,
                                  std::string_view address) {
  // A malformed email gets exactly the same answer as a wrong password, and it returns before any
  // limiter is consulted.
  auto normal = normalise_email(email);
  if (std::holds_alternative<text::Text>(normal))
    return Failure{Fault::invalid_credentials, texts::invalid_credentials};
  std::string by_address = address_key(address);
  std::string account_key = "account:" + std::get<std::string>(normal);
  std::int64_t now = clock_();
  // Whichever of the two failure limits blocks longer decides the wait: 0 ms from the address and
  // 40,000 ms from the account give 40,000.
  std::int64_t wait = std::max(failures_per_address_.blocked_for(by_address, now),
                               failures_per_account_.blocked_for(account_key, now));
  if (wait > 0) return limited(wait);
  // A request already blocked by failures returns before it reaches logins_.
  if (auto attempts_wait = logins_.admit(by_address, now)) return limited(attempts_wait);

  auto account = store_.find_by_email(std::get<std::string>(normal));
  // good has three states: true or false from the check, or empty when the work was refused, which
  // is answered as busy.
  std::optional<bool> good = false;
  if (account && account->password_hash) {
    good = verify_password(*account->password_hash, password);
  } else if (!spend_verification_time(password)) {
    good.reset();
  }
  if (!good) return busy();
  if (!*good) {
    // Both failure counters advance, but success clears only the account one, so failures from one
    // address keep counting across accounts.
    failures_per_address_.record(by_address, now);
    failures_per_account_.record(account_key, now);
    return Failure{Fault::invalid_credentials, texts::invalid_credentials};
  }
  failures_per_account_.clear(account_key);
  std::string refresh;
  NewSession session = new_session(refresh);
  // The new session is added next to any sessions the user already has.
  store_.add_session(account->user.id, session, clock_());
  return signed_in(account->user, session.id, std::move(refresh), false);
}

Outcome<SignedIn> Accounts::upgrade_guest(const Principal& guest, std::string_view email,
                                          std::string_view password, const std::optional<std::string>& name,
                                          std::string_view address) {
  // This check uses the Principal's copy of the role; the store answers on its own and may still
  // return not_a_guest.
  if (guest.user.role != role_guest) return Failure{Fault::not_a_guest, texts::already_registered};
  std::int64_t now = clock_();
  if (auto wait = std::max(upgrades_.blocked_for(address_key(address), now),
                           upgrades_per_account_.blocked_for("account:" + guest.user.id, now)))
    return limited(wait);
  // These limiters are checked with blocked_for and recorded by hand before validation, so invalid
  // attempts count too.
  upgrades_.record(address_key(address), now);
  upgrades_per_account_.record("account:" + guest.user.id, now);
  auto checked = check_sign_up(email, password, name);
  if (auto* refused = std::get_if<Failure>(&checked)) return *refused;
  auto& given = std::get<SignUp>(checked);

  auto hash = hash_password(password);
  if (!hash) return busy();
  std::string refresh;
  NewSession session = new_session(refresh);
  // The time is read again after hashing, which can take a while.
  now = clock_();
  // The store receives the guest's current session id along with the new session.
  switch (store_.upgrade_guest(guest.user.id, given.email, *hash, given.name, guest.session_id, session, now)) {
    case Upgrade::email_taken:
      return Failure{Fault::email_taken, texts::email_taken};
    case Upgrade::not_a_guest:
      return Failure{Fault::not_a_guest, texts::already_registered};
    case Upgrade::no_user:
      return Failure{Fault::unauthenticated, texts::not_authenticated};
    case Upgrade::upgraded:
      break;
  }
  // The returned user is built here from the Principal and the checked input, not read back from
  // the store; when no name is given, the guest's old name is kept.
  User user = guest.user;
  user.email = given.email;
  if (given.name) user.name = given.name;
  user.role = std::string(role_user);
  return signed_in(user, session.id, std::move(refresh), true);
}

Outcome<SignedIn> Accounts::refresh(std::string_view refresh_token) {
  if (refresh_token.empty()) return invalid(texts::refresh_token_required);
  // The successor is made before the store call, which swaps the presented token's hash for the
  // successor's and sets the expiry to now plus session_lifetime.
  std::string successor = new_refresh_token();
  std::int64_t now = clock_();
  auto expiry =
      now + std::chrono::duration_cast<std::chrono::milliseconds>(settings_.session_lifetime).count();
  Rotation r = store_.rotate_refresh(token_hash(refresh_token), token_hash(successor), expiry, now);
  // Reuse is only logged here, with the session id the store reports; any revocation happens
  // inside rotate_refresh.
  if (r.kind == Rotation::Kind::reused) {
    log::write("refresh token reuse: session " + r.session_id + " revoked");
  }
  // Every result other than a rotation that returns a user, reuse included, is answered as
  // session_ended.
  if (r.kind != Rotation::Kind::rotated || !r.user)
    return Failure{Fault::session_ended, texts::session_ended};
  return signed_in(*r.user, r.session_id, std::move(successor), false);
}

Outcome<util::Done> Accounts::logout(const std::optional<Principal>& caller,
                                     const std::optional<std::string>& refresh_token) {
  std::int64_t now = clock_();
  bool ended = false;
  if (caller) {
    // The bearer's own session ends whenever there is a bearer.
    store_.revoke_session(caller->session_id, "signed out", now);
    ended = true;
  }
  if (refresh_token && !refresh_token->empty()) {
    if (auto owner = store_.refresh_owner(token_hash(*refresh_token))) {
      // A stranger's refresh token is not ours to end.
      if (!caller || owner->second == caller->user.id) {
        store_.revoke_session(owner->first, "signed out", now);
        ended = true;
      }
    }
  }
  // ended stays false only without a bearer and with a refresh token that is missing, empty,
  // unknown or owned by someone else.
  if (!ended) return Failure{Fault::unauthenticated, texts::not_authenticated};
  return util::Done{};
}

bool Accounts::delete_account(const Principal& caller) { return store_.delete_user(caller.user.id); }

// Unlike the password paths, a malformed email or name from the identity is dropped rather than
// refused: the account gets no email or no name.
Outcome<SignedIn> Accounts::sign_in_with(const Identity& identity) {
  std::optional<std::string> email;
  if (identity.email) {
    auto normal = normalise_email(*identity.email);
    if (auto* e = std::get_if<std::string>(&normal)) email = *e;
  }
  auto name = normalise_name(identity.name);
  Identity clean = identity;
  clean.email = email;
  std::string refresh;
  NewSession session = new_session(refresh);
  NewUser fresh{util::uuid(), email,
                std::holds_alternative<std::optional<std::string>>(name)
                    ? std::get<std::optional<std::string>>(name)
                    : std::nullopt,
                std::string(role_user), std::nullopt};
  // The store decides whether the identity maps to an existing user or fresh is created, and
  // created is passed on as is_new.
  auto [user, created] = store_.sign_in_identity(clean, fresh, session, clock_());
  return signed_in(user, session.id, std::move(refresh), created);
}

Outcome<util::Done> Accounts::request_password_reset(std::string_view email, const std::string& public_url,
                                                     std::string_view address) {
  std::int64_t now = clock_();
  if (auto wait = reset_requests_.admit(address_key(address), now)) return limited(wait);
  auto normal = normalise_email(email);
  // A malformed email gets the same Done as a sent mail.
  if (!std::holds_alternative<std::string>(normal)) return util::Done{};
  // The same answer as a sent mail: a limit on the account must not tell that the account exists.
  if (reset_requests_per_account_.admit("account:" + std::get<std::string>(normal), now)) return util::Done{};
  auto account = store_.find_by_email(std::get<std::string>(normal));
  // Unknown addresses and guests get that same Done without any mail.
  if (!account || account->user.role == role_guest) return util::Done{};
  // Only the token's hash is stored; the raw token exists only in the link.
  std::string token = util::random_token(32);
  store_.add_password_reset(
      account->user.id, token_hash(token),
      now + std::chrono::duration_cast<std::chrono::milliseconds>(settings_.reset_lifetime).count(), now);
  std::string link = public_url + "/auth/reset-password?token=" + token;
  // The subject and the body carry both languages, en then es, with the link repeated in each.
  Mail mail{*account->user.email,
            std::string(texts::reset_mail_subject.en) + " / " + std::string(texts::reset_mail_subject.es),
            std::string(texts::reset_mail_body.en) + "\n\n" + link + "\n\n" +
                std::string(texts::reset_mail_ignore.en) + "\n\n---\n\n" +
                std::string(texts::reset_mail_body.es) + "\n\n" + link + "\n\n" +
                std::string(texts::reset_mail_ignore.es) + "\n"};
  // A failed delivery is only logged; the caller still gets Done, so the answer never depends on
  // delivery.
  if (auto delivered = outbox_.deliver(mail, now); !delivered) {
    log::write("password reset mail not written: " + delivered.error().message);
  }
  return util::Done{};
}

bool Accounts::reset_link_usable(std::string_view token) {
  // An empty token is refused before it is hashed or reaches the store.
  return !token.empty() && store_.password_reset_usable(token_hash(token), clock_());
}

Outcome<util::Done> Accounts::reset_password(std::string_view token, std::string_view password) {
  // The password is checked before the link, so a bad password on a dead link reports the password
  // problem.
  if (auto why = password_problem(password)) return invalid(*why);
  // Checked first so that hashing is not spent on a dead link; the reset itself checks again atomically.
  if (!reset_link_usable(token)) return Failure{Fault::invalid_reset, texts::reset_invalid};
  auto hash = hash_password(password);
  if (!hash) return busy();
  if (!store_.reset_password(token_hash(token), *hash, clock_()))
    return Failure{Fault::invalid_reset, texts::reset_invalid};
  return util::Done{};
}

std::optional<Principal> Accounts::authenticate(std::string_view access_token) {
  std::int64_t now = clock_();
  auto claims = tokens_.verify(access_token, now);
  if (!claims) return std::nullopt;
  // A valid signature alone is not enough: the store must still return a user for this session and
  // user id at this time.
  auto user = store_.session_user(claims->session_id, claims->user_id, now);
  if (!user) return std::nullopt;
  return Principal{*user, claims->session_id};
}

}  // namespace vexa::server::auth
