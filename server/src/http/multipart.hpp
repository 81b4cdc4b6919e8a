#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// Reads "multipart/form-data" bodies (uploads). Parts refer into the body they were read from, so a large
// file is not copied.
namespace vexa::server::http::multipart {

struct Part {
  std::string name;                     // the form field
  std::optional<std::string> filename;  // as sent (may hold anything; never use it as a path)
  std::string content_type;             // "" when the part names none
  std::string_view data;
};

enum class Problem {
  not_multipart,  // the content type is not multipart/form-data
  no_boundary,    // no usable boundary parameter
  malformed,      // a part without headers, without a field name, or with broken headers
  truncated,      // the body ends before the closing boundary
};

using Parsed = std::variant<std::vector<Part>, Problem>;

// The boundary of a "multipart/form-data; boundary=..." content type (quoted or not, 1 to 70 characters).
std::optional<std::string> boundary_of(std::string_view content_type);

// Splits `body` into its parts. `body` must outlive the result.
Parsed parse(std::string_view content_type, std::string_view body);

}  // namespace vexa::server::http::multipart
