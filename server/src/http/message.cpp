/*
 * Implements the header list and the request helpers declared in message.hpp. Headers holds its
 * fields in a vector in the order they were added and finds names through iequals, so set is a
 * remove followed by an append, which moves the field to the end. Request::set_target splits the
 * raw target once into path and query. The other request helpers read from those fields or from
 * the headers on each call, and text_response builds the simplest Response.
 */
#include "http/message.hpp"

#include <algorithm>
#include <cctype>

namespace vexa::server::http {

bool iequals(std::string_view a, std::string_view b) {
  // The size test comes first, so std::equal never reads past the end of b. The cast to unsigned
  // char keeps std::tolower defined for bytes above 0x7F.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

void Headers::set(std::string_view name, std::string value) {
  // Removing first collapses any duplicates left by add into a single field, appended after all
  // the others.
  remove(name);
  add(name, std::move(value));
}

void Headers::add(std::string_view name, std::string value) {
  fields_.push_back(Field{std::string(name), std::move(value)});
}

void Headers::remove(std::string_view name) {
  std::erase_if(fields_, [&](const Field& f) { return iequals(f.name, name); });
}

std::optional<std::string_view> Headers::get(std::string_view name) const {
  for (const auto& f : fields_) {
    // The first field of that name wins. Later duplicates added through add can only be seen
    // through fields().
    if (iequals(f.name, name)) return std::string_view(f.value);
  }
  return std::nullopt;
}

void Request::set_target(std::string target_text) {
  target = std::move(target_text);
  auto q = target.find('?');
  // With no '?' the search gives npos and substr keeps the whole target. "/a?b=1" gives path "/a"
  // and query "b=1"; "/a?" gives an empty query.
  path = target.substr(0, q);
  query = q == std::string::npos ? std::string{} : target.substr(q + 1);
}

std::optional<std::string> Request::param(std::string_view name) const {
  for (const auto& [k, v] : params) {
    // The name is compared exactly, with case, and the first pair wins.
    if (k == name) return v;
  }
  return std::nullopt;
}

std::optional<std::string> Request::query_param(std::string_view name) const {
  // The whole query string is parsed again on every call.
  return util::find_param(util::parse_query(query), name);
}

std::optional<std::string> Request::bearer_token() const {
  auto value = headers.get("Authorization");
  if (!value) return std::nullopt;
  std::string_view v = *value;
  // The scheme and its following space are compared without case, so "bearer abc" yields "abc". A
  // bare "Bearer" has only six characters and yields nothing.
  if (v.size() < 7 || !iequals(v.substr(0, 7), "Bearer ")) return std::nullopt;
  v.remove_prefix(7);
  while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
  while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
  // A header holding only "Bearer " and blanks yields no token rather than an empty one.
  if (v.empty()) return std::nullopt;
  return std::string(v);
}

text::Lang Request::lang() const {
  auto header = headers.get("Accept-Language");
  // Without an Accept-Language header the answer is English.
  return header ? text::from_accept_language(*header) : text::Lang::en;
}

Response text_response(int status, std::string body, std::string content_type) {
  Response r;
  r.status = status;
  r.headers.set("Content-Type", std::move(content_type));
  r.body = std::move(body);
  return r;
}

}  // namespace vexa::server::http
