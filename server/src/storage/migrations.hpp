#pragma once

#include <span>
#include <string_view>

#include "storage/sqlite.hpp"

namespace vexa::server::storage {

// A numbered schema change. Numbers only grow; an applied migration is never edited, a change of mind is a
// new migration. Tables holding a user's data reference users(id) with ON DELETE CASCADE, so that deleting
// an account removes everything that belongs to it.
struct Migration {
  int version;
  std::string_view name;
  std::string_view sql;
};

std::span<const Migration> migrations();

// Applies the missing migrations in order, each in its own transaction.
// Refuses a database written by a newer program (it may hold a schema this one does not know).
void migrate(Connection& connection, std::span<const Migration> list = migrations());

// Highest applied version (0 for a new file).
int schema_version(Connection& connection);

}  // namespace vexa::server::storage
