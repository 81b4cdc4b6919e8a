// Query strings and percent escapes, and the access log line built from them: decoding undoes encoding, a
// query built from pairs reads back as those pairs, the log line stays one line, and every pair whose name
// the server reads as a secret (however its name is escaped) shows "***" in the log, never its value.
#include <fuzzer/FuzzedDataProvider.h>

#include <cctype>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "check.hpp"
#include "http/access_log.hpp"
#include "util/url.hpp"

namespace {

namespace util = vexa::server::util;

bool secret_named(std::string_view name) {
  std::string lower;
  for (char c : name) lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  for (std::string_view word :
       {"token", "code", "session", "state", "nonce", "password", "secret", "key", "auth", "sig"})
    if (lower.find(word) != std::string::npos) return true;
  return false;
}

// The non-empty pairs of a query ("a&&b" and "&a&b&" hold two).
std::vector<std::string_view> pairs(std::string_view text) {
  std::vector<std::string_view> out;
  while (true) {
    auto amp = text.find('&');
    if (amp != 0 && !text.empty()) out.push_back(text.substr(0, amp));
    if (amp == std::string_view::npos) return out;
    text.remove_prefix(amp + 1);
  }
}

void check_round_trips(FuzzedDataProvider& in) {
  std::string bytes = in.ConsumeRandomLengthString(256);
  FUZZ_CHECK(util::percent_decode(util::percent_encode(bytes)) == bytes, "decoding undoes encoding");
  FUZZ_CHECK(util::percent_decode(util::percent_encode(bytes), true) == bytes,
             "encoded text has no '+' to read as a blank");

  util::QueryParams params;
  for (int n = in.ConsumeIntegralInRange(0, 4); n > 0; --n)
    params.emplace_back(in.ConsumeRandomLengthString(32), in.ConsumeRandomLengthString(32));
  util::QueryParams read = util::parse_query(util::build_query(params));
  // An empty name with an empty value builds "=", which reads back as that pair.
  FUZZ_CHECK(read == params, "a built query reads back as its pairs");
}

void check_log_line(std::string_view query) {
  const std::string line =
      vexa::server::http::access_log_line("api", "GET", "/p", query, 200, std::chrono::microseconds(1500));
  for (char c : line)
    FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20 && c != 0x7f, "the log line has no control characters");
  if (query.empty()) {
    FUZZ_CHECK(line == "api GET /p 200 1.5ms", "a request without a query logs no '?'");
    return;
  }
  const std::string_view head = "api GET /p?", tail = " 200 1.5ms";
  FUZZ_CHECK(line.starts_with(head) && line.ends_with(tail), "the log line keeps its shape");
  std::string_view logged(line);
  logged = logged.substr(head.size(), logged.size() - head.size() - tail.size());

  auto sent = pairs(query);
  auto shown = pairs(logged);
  FUZZ_CHECK(sent.size() == shown.size(), "the log keeps every pair of the query");
  for (std::size_t i = 0; i < sent.size(); ++i) {
    auto eq = sent[i].find('=');
    if (eq == std::string_view::npos) continue;
    // The name as the handlers see it; a name that does not decode is read by nobody, but is still kept out.
    auto name = util::percent_decode(sent[i].substr(0, eq), true);
    if (name && !secret_named(*name)) continue;
    auto shown_eq = shown[i].find('=');
    FUZZ_CHECK(shown_eq != std::string_view::npos && shown[i].substr(shown_eq + 1) == "***",
               "a secret-named value is replaced by *** in the log");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  if (in.ConsumeBool()) {
    check_round_trips(in);
  } else {
    check_log_line(in.ConsumeRemainingBytesAsString());
  }
  return 0;
}
