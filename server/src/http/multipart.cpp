/*
 * Splits a multipart/form-data body into named parts without copying their data. parse checks the
 * media type, takes the boundary from boundary_of (which checks its length and characters), then
 * walks the body from one delimiter to the next. For each part, read_headers reads the header
 * block, a form-data disposition with a non-empty name is required, and the data is kept as a view
 * into the body. The parameter helper reads the ';'-separated parameters of a header value and is
 * used for both the boundary and the disposition. Any inconsistency returns a Problem instead of
 * the parts read so far.
 */
#include "http/multipart.hpp"

#include <cctype>

namespace vexa::server::http::multipart {
namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Parameters of a header value such as `form-data; name="file"; filename="a.pdf"`. Quoted values keep
// their content with backslash escapes resolved; a parameter name is matched without regard to case.
std::optional<std::string> parameter(std::string_view value, std::string_view wanted) {
  // The search starts after the first ';', so the leading value (the media type or disposition
  // type) is never taken as a parameter.
  std::size_t i = value.find(';');
  while (i != std::string_view::npos && i < value.size()) {
    ++i;
    while (i < value.size() && (value[i] == ' ' || value[i] == '\t')) ++i;
    std::size_t eq = value.find('=', i);
    std::size_t semi = value.find(';', i);
    // A segment with no '=' before the next ';', such as "flag" in "form-data; flag; name=x", is
    // skipped.
    if (eq == std::string_view::npos || (semi != std::string_view::npos && semi < eq)) {
      i = semi;
      continue;
    }
    std::string name = lower(trim(value.substr(i, eq - i)));
    std::size_t j = eq + 1;
    while (j < value.size() && (value[j] == ' ' || value[j] == '\t')) ++j;
    std::string result;
    if (j < value.size() && value[j] == '"') {
      ++j;
      bool closed = false;
      for (; j < value.size(); ++j) {
        char c = value[j];
        if (c == '\\' && j + 1 < value.size()) {
          // A backslash takes the next byte literally, so a quoted "a\"b" gives a"b.
          result.push_back(value[++j]);
        } else if (c == '"') {
          closed = true;
          ++j;
          break;
        } else {
          result.push_back(c);
        }
      }
      // An unclosed quote fails the whole lookup, even when a different parameter was asked for.
      if (!closed) return std::nullopt;
      i = value.find(';', j);
    } else {
      std::size_t end = value.find(';', j);
      result = std::string(
          trim(value.substr(j, end == std::string_view::npos ? std::string_view::npos : end - j)));
      i = end;
    }
    // The first parameter of that name wins, and later ones are not read.
    if (name == wanted) return result;
  }
  return std::nullopt;
}

// The allowed set includes a space. boundary_of refuses only a trailing space.
bool boundary_char(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) ||
         std::string_view("'()+_,-./:=? ").find(c) != std::string_view::npos;
}

struct Headers {
  std::optional<std::string> disposition;
  std::string content_type;
};

// Reads the header block of one part; nothing when it is broken.
std::optional<Headers> read_headers(std::string_view block) {
  Headers h;
  while (!block.empty()) {
    std::size_t eol = block.find("\r\n");
    std::string_view line = block.substr(0, eol);
    // A last line with no CRLF is still read.
    block = eol == std::string_view::npos ? std::string_view{} : block.substr(eol + 2);
    if (line.empty()) continue;
    std::size_t colon = line.find(':');
    if (colon == std::string_view::npos || colon == 0) return std::nullopt;
    // Browsers send other bytes of a file name as they are; only a NUL cannot be part of a header.
    if (line.find('\0') != std::string_view::npos) return std::nullopt;
    std::string name = lower(trim(line.substr(0, colon)));
    std::string_view value = trim(line.substr(colon + 1));
    if (name == "content-disposition") {
      // A second Content-Disposition makes the part malformed instead of letting one silently win.
      if (h.disposition) return std::nullopt;
      h.disposition = std::string(value);
    } else if (name == "content-type") {
      // The value is lowered, and a later Content-Type overwrites an earlier one.
      h.content_type = lower(value);
    }
  }
  return h;
}

}  // namespace

std::optional<std::string> boundary_of(std::string_view content_type) {
  std::size_t semi = content_type.find(';');
  // Only the media type before any ';' is compared, and case is ignored.
  if (lower(trim(content_type.substr(0, semi))) != "multipart/form-data") return std::nullopt;
  auto b = parameter(content_type, "boundary");
  // For example, boundary="abc " is refused because of its trailing space, and 71 characters are
  // refused because of the length.
  if (!b || b->empty() || b->size() > 70 || b->back() == ' ') return std::nullopt;
  for (char c : *b)
    if (!boundary_char(c)) return std::nullopt;
  return b;
}

Parsed parse(std::string_view content_type, std::string_view body) {
  std::size_t semi = content_type.find(';');
  if (lower(trim(content_type.substr(0, semi))) != "multipart/form-data") return Problem::not_multipart;
  auto boundary = boundary_of(content_type);
  if (!boundary) return Problem::no_boundary;
  // With boundary B, each part opens with "--B", and every delimiter after the first must start
  // its own line, hence the leading CRLF in the separator.
  const std::string delimiter = "--" + *boundary;
  const std::string separator = "\r\n" + delimiter;

  // The first delimiter may open the body or follow a preamble line.
  std::size_t pos;
  // When the body does not open with the delimiter, any preamble is skipped up to the first
  // CRLF-preceded delimiter.
  if (body.substr(0, delimiter.size()) == delimiter) {
    pos = delimiter.size();
  } else {
    std::size_t found = body.find(separator);
    if (found == std::string_view::npos) return Problem::truncated;
    pos = found + separator.size();
  }

  std::vector<Part> parts;
  for (;;) {
    // After a delimiter: "--" closes the body, otherwise optional blanks and a line break open a part.
    if (body.substr(pos, 2) == "--") return parts;
    while (pos < body.size() && (body[pos] == ' ' || body[pos] == '\t')) ++pos;
    // A missing line break at the very end of the body means the body was cut short. Anywhere else
    // it means the body is malformed.
    if (body.substr(pos, 2) != "\r\n") return pos >= body.size() ? Problem::truncated : Problem::malformed;
    pos += 2;

    std::size_t header_end = body.find("\r\n\r\n", pos);
    std::size_t next = body.find(separator, pos);
    if (header_end == std::string_view::npos)
      return next == std::string_view::npos ? Problem::truncated : Problem::malformed;
    // A delimiter found before the blank line means this part never ended its header block.
    if (next != std::string_view::npos && next < header_end) return Problem::malformed;
    std::size_t data_start = header_end + 4;
    auto headers = read_headers(body.substr(pos, header_end - pos));
    if (!headers) return Problem::malformed;
    // The search restarts after the headers. The part's data stops before the CRLF that precedes
    // the next delimiter, so that CRLF is not part of the data.
    next = body.find(separator, data_start);
    if (next == std::string_view::npos) return Problem::truncated;

    if (!headers->disposition) return Problem::malformed;
    std::string_view disposition = *headers->disposition;
    if (lower(trim(disposition.substr(0, disposition.find(';')))) != "form-data") return Problem::malformed;
    auto name = parameter(disposition, "name");
    if (!name || name->empty()) return Problem::malformed;
    Part part;
    part.name = std::move(*name);
    part.filename = parameter(disposition, "filename");
    part.content_type = headers->content_type;
    // The data is a view into body, which is why the caller's body must outlive the result.
    part.data = body.substr(data_start, next - data_start);
    parts.push_back(std::move(part));
    // pos now lies just past the delimiter again, where the loop checks for "--" or a new part.
    pos = next + separator.size();
  }
}

}  // namespace vexa::server::http::multipart
