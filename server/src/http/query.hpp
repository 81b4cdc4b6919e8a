#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "http/message.hpp"
#include "text/text.hpp"

namespace vexa::server::http {

// Reads numbers and times from a request's query through the checked parsers (util/checked.hpp): every
// route that takes a number or a time reads it here. A value that is present but unreadable, NaN, infinite,
// out of range or outside the calendar window is a bad request: the first such problem is kept and
// answered with 400 naming the parameter and what it must be. Absent (or empty) values are nothing.
// For handlers that read their query deep inside shared helpers: thrown with the ready 400, and answered as
// it is by the service (see app::ApiService), like every other refusal.
struct RefusedParameter : std::exception {
  explicit RefusedParameter(Response r) : response(std::move(r)) {}
  const char* what() const noexcept override { return "refused query parameter"; }
  Response response;
};

class QueryReader {
 public:
  explicit QueryReader(const Request& request) : request_(request) {}

  // A value outside [min, max] is refused like an unreadable one, with the range in the message: the caller
  // learns what it got wrong instead of silently getting something else.
  std::optional<std::int64_t> integer(std::string_view name, std::int64_t min, std::int64_t max);
  std::int64_t integer(std::string_view name, std::int64_t fallback, std::int64_t min, std::int64_t max) {
    return integer(name, min, max).value_or(fallback);
  }
  std::optional<double> decimal(std::string_view name, double min, double max);
  // Only for a size whose published contract promises to bring it into its range: the number must still be
  // readable (no NaN, infinities or overflow), and the answer never exceeds `max`.
  std::int64_t clamped_integer(std::string_view name, std::int64_t fallback, std::int64_t min,
                               std::int64_t max);
  // Epoch seconds (see util::parse_time for the accepted forms).
  std::optional<std::int64_t> time(std::string_view name);

  bool ok() const { return !problem_; }
  // Throws RefusedParameter when a value was refused.
  void require_ok() const {
    if (problem_) throw RefusedParameter(refusal());
  }
  // The 400 answer for the first problem.
  Response refusal() const;

 private:
  std::optional<std::string> text(std::string_view name);

  const Request& request_;
  struct Problem {
    std::string en;
    std::string es;
  };
  std::optional<Problem> problem_;
};

}  // namespace vexa::server::http
