#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "text/text.hpp"
#include "util/url.hpp"

namespace vexa::server::http {

// Header list with case-insensitive lookup; keeps the order in which headers were added.
class Headers {
 public:
  struct Field {
    std::string name;
    std::string value;
  };

  // Replaces every field of that name.
  void set(std::string_view name, std::string value);
  void add(std::string_view name, std::string value);
  void remove(std::string_view name);
  std::optional<std::string_view> get(std::string_view name) const;
  bool has(std::string_view name) const { return get(name).has_value(); }
  const std::vector<Field>& fields() const { return fields_; }

 private:
  std::vector<Field> fields_;
};

bool iequals(std::string_view a, std::string_view b);

struct Request {
  std::string method;  // upper case, as sent
  std::string target;  // as sent: path and query
  std::string path;    // target without the query, still percent-encoded
  std::string query;   // text after '?', without it
  Headers headers;
  std::string body;
  std::string remote_address;
  // Set on the status report's probes, which are answered inside the process; a network request never has it.
  bool status_probe = false;
  // Path parameters filled by the router, already percent-decoded.
  std::vector<std::pair<std::string, std::string>> params;

  // Splits `target` into `path` and `query`.
  void set_target(std::string target_text);
  std::optional<std::string> param(std::string_view name) const;
  std::optional<std::string> query_param(std::string_view name) const;
  // The bearer token of the Authorization header, if it carries one.
  std::optional<std::string> bearer_token() const;
  text::Lang lang() const;
};

class StreamProducer;  // http/stream.hpp

struct Response {
  int status = 200;
  Headers headers;
  std::string body;
  // Set for an event stream: the body is produced over time instead of `body`.
  std::shared_ptr<StreamProducer> stream;
  // Set for a file sent as the body (large downloads), read while it is written out.
  std::optional<std::filesystem::path> file;
  // Where the access log should read the path from, when the real path holds something secret.
  std::optional<std::string> log_path;
};

Response text_response(int status, std::string body, std::string content_type = "text/plain; charset=utf-8");

}  // namespace vexa::server::http
