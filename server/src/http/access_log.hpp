#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace vexa::server::http {

// The line the server logs for each request (through the log module):
// "<listener> <METHOD> <path>[?query] <status> <ms>ms".
// Query values whose names suggest a secret (tokens, codes, sign-in sessions, nonces, passwords)
// are replaced by "***": the log never holds them.
std::string access_log_line(std::string_view listener, std::string_view method, std::string_view path,
                            std::string_view query, int status, std::chrono::microseconds elapsed);

// Redacts secret-looking values of a query string.
std::string redact_query(std::string_view query);

}  // namespace vexa::server::http
