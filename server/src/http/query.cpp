/*
 * Reads typed values from a request's query string. Each accessor goes through text(), where an
 * absent or empty value counts as nothing, then parses it with the util checked parsers. A failed
 * read records a message in English and Spanish in problem_, and only the first problem is kept.
 * Callers read all their parameters, then check ok() or require_ok(), and refusal() turns the kept
 * problem into a 400 answer with the code "invalid_parameter".
 */
#include "http/query.hpp"

#include <algorithm>
#include <cstdio>

#include "http/json.hpp"
#include "util/checked.hpp"

namespace vexa::server::http {
namespace {

std::string number_text(double value) {
  char buffer[32];
  // %g keeps range bounds short in messages: 0.5 prints as "0.5" and 1000000 as "1e+06". Any
  // double fits in 32 bytes in this form.
  std::snprintf(buffer, sizeof buffer, "%g", value);
  return buffer;
}

}  // namespace

std::optional<std::string> QueryReader::text(std::string_view name) {
  auto value = request_.query_param(name);
  // "?limit=" is treated like an absent parameter, so the caller's fallback applies.
  if (!value || value->empty()) return std::nullopt;
  return value;
}

std::optional<std::int64_t> QueryReader::integer(std::string_view name, std::int64_t min, std::int64_t max) {
  auto value = text(name);
  if (!value) return std::nullopt;
  auto n = util::parse_integer(*value);
  if (n && *n >= min && *n <= max) return n;
  // Later failures leave the first message in place, so the answer names the first bad parameter
  // read.
  if (!problem_) {
    std::string p(name), lo = std::to_string(min), hi = std::to_string(max);
    problem_ = Problem{"The parameter \"" + p + "\" must be a whole number from " + lo + " to " + hi,
                       "El parámetro \"" + p + "\" debe ser un número entero entre " + lo + " y " + hi};
  }
  return std::nullopt;
}

std::optional<double> QueryReader::decimal(std::string_view name, double min, double max) {
  auto value = text(name);
  if (!value) return std::nullopt;
  auto n = util::parse_decimal(*value);
  if (n && *n >= min && *n <= max) return n;
  if (!problem_) {
    std::string p(name), lo = number_text(min), hi = number_text(max);
    problem_ = Problem{"The parameter \"" + p + "\" must be a number from " + lo + " to " + hi,
                       "El parámetro \"" + p + "\" debe ser un número entre " + lo + " y " + hi};
  }
  return std::nullopt;
}

std::int64_t QueryReader::clamped_integer(std::string_view name, std::int64_t fallback, std::int64_t min,
                                          std::int64_t max) {
  auto value = text(name);
  if (!value) return fallback;
  // A readable number is brought into range instead of being refused. With min 1 and max 100,
  // "500" gives 100 and "0" gives 1, while "abc" records a problem and returns the fallback.
  if (auto n = util::parse_integer(*value)) return std::clamp(*n, min, max);
  if (!problem_) {
    std::string p(name), lo = std::to_string(min), hi = std::to_string(max);
    problem_ = Problem{"The parameter \"" + p + "\" must be a whole number from " + lo + " to " + hi,
                       "El parámetro \"" + p + "\" debe ser un número entero entre " + lo + " y " + hi};
  }
  return fallback;
}

std::optional<std::int64_t> QueryReader::time(std::string_view name) {
  auto value = text(name);
  if (!value) return std::nullopt;
  if (auto t = util::parse_time(*value)) return t;
  if (!problem_) {
    std::string p(name);
    problem_ = Problem{"The parameter \"" + p +
                           "\" must be a date such as 2026-12-15 (or an ISO time, or epoch seconds) between "
                           "1900 and 2199",
                       "El parámetro \"" + p +
                           "\" debe ser una fecha como 2026-12-15 (o una hora ISO, o segundos desde 1970) entre "
                           "1900 y 2199"};
  }
  return std::nullopt;
}

Response QueryReader::refusal() const {
  // The generic message is used only when refusal is called with no problem recorded.
  const Problem& p = problem_ ? *problem_ : Problem{"Malformed request", "Petición mal formada"};
  return error_response(request_, 400, "invalid_parameter", text::Text{p.en, p.es});
}

}  // namespace vexa::server::http
