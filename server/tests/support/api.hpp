#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "support/http_client.hpp"

namespace vexa::server::testing {

HeaderList bearer(const std::string& access_token);

// Signs in as a new guest; fails the test when that does not work.
nlohmann::json new_guest(const HttpClient& client);
// Registers an account; fails the test when that does not work.
nlohmann::json new_account(const HttpClient& client, const std::string& email,
                           const std::string& password = "correct horse 1");

// The number of rows a query on the server's database returns (the database may be in use).
long count_rows(const std::filesystem::path& data_dir, const std::string& sql);
// Runs a statement on the server's database, as an operator would (the database may be in use).
void run_sql(const std::filesystem::path& data_dir, const std::string& sql);

}  // namespace vexa::server::testing
