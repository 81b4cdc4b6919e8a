/*
 * Changes one registered account's role directly in the server's database, from the command line.
 * It checks the role and the e-mail first. The remaining arguments go through the ordinary
 * configuration parser, so --data-dir and the busy timeout are read the same way as for the
 * server. It then opens the database with a single connection, migrates its schema and sets the
 * role through the account store. The exit status is 2 for bad usage, 1 for a missing database, an
 * unknown account or a storage failure, and 0 on success.
 */
#include "app/grant_role.hpp"

#include <filesystem>
#include <variant>

#include "auth/sqlite_account_store.hpp"
#include "auth/user.hpp"
#include "auth/validation.hpp"
#include "config/config.hpp"
#include "storage/migrations.hpp"
#include "storage/sqlite.hpp"
#include "util/clock.hpp"

namespace vexa::server::app {

int grant_role(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  constexpr const char* usage = "usage: vexa-server grant-role EMAIL ADMIN|USER [--data-dir DIR]\n";
  if (args.size() < 2) {
    err << usage;
    return 2;
  }
  const std::string& role = args[1];
  // The role is checked before the e-mail, so a wrong role is reported even when the address is
  // also bad.
  if (role != auth::role_admin && role != auth::role_user) {
    err << "vexa-server grant-role: the role must be ADMIN or USER, not \"" << role << "\"\n" << usage;
    return 2;
  }
  // When the variant holds a string, the address was accepted, and that normalised form (not
  // args[0]) is what the account is looked up by.
  auto email = auth::normalise_email(args[0]);
  if (!std::holds_alternative<std::string>(email)) {
    err << "vexa-server grant-role: \"" << args[0] << "\" is not an e-mail address\n" << usage;
    return 2;
  }
  auto parsed = config::parse(std::vector<std::string>(args.begin() + 2, args.end()), config::process_environment());
  auto* config = std::get_if<config::Config>(&parsed);
  if (!config) {
    auto* invalid = std::get_if<config::Invalid>(&parsed);
    // Any parser result other than Config or Invalid is reported with the fixed hint instead of a
    // parser message.
    err << "vexa-server grant-role: " << (invalid ? invalid->message : std::string("only --data-dir applies here"))
        << "\n" << usage;
    return 2;
  }
  std::filesystem::path db_file = config->data_dir / "vexa.db";
  std::error_code ec;
  // exists() with an error code returns false on failure, so an unreadable folder also ends here
  // with status 1.
  if (!std::filesystem::exists(db_file, ec)) {
    err << "vexa-server grant-role: there is no database at " << db_file.string()
        << ": start the server once, or name its folder with --data-dir\n";
    return 1;
  }
  try {
    // A running server may hold the database: this waits its turn like any other writer.
    storage::Database db(db_file, 1, config->db_busy_timeout);
    // The schema is migrated before the account store touches it.
    storage::migrate(*db.acquire());
    auth::SqliteAccountStore accounts(db);
    const std::string& address = std::get<std::string>(email);
    // A false result means no account matched the normalised address; the current system time is
    // passed as the change time.
    if (!accounts.set_role(address, role, util::system_clock()())) {
      err << "vexa-server grant-role: no registered account has the e-mail " << address
          << " (guests cannot be given a role: they register first)\n";
      return 1;
    }
    out << address << " is now " << role << "\n";
    return 0;
  } catch (const storage::StorageError& e) {
    err << "vexa-server grant-role: cannot change " << db_file.string() << ": " << e.what() << "\n";
    return 1;
  }
}

}  // namespace vexa::server::app
