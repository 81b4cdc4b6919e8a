/*
 * Checks note text and page cursors for the notes routes. read_content trims and measures a note
 * body, while cursor_after and read_cursor write and read back the position after a page's last
 * note.
 */
#include "notes/rules.hpp"

#include <algorithm>
#include <cctype>

#include "util/checked.hpp"

namespace vexa::server::notes {
namespace {

// These are the six ASCII white-space characters; other Unicode spaces stay in the note.
bool space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Code points of valid UTF-8 (the JSON reader has already refused anything else).
std::size_t code_points(std::string_view s) {
  // Counts every byte that is not a continuation byte (10xxxxxx), so "é", two bytes, counts as
  // one.
  return static_cast<std::size_t>(
      std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

std::variant<std::string, ContentProblem> read_content(std::string_view raw) {
  while (!raw.empty() && space(raw.front())) raw.remove_prefix(1);
  while (!raw.empty() && space(raw.back())) raw.remove_suffix(1);
  if (raw.empty()) return ContentProblem::blank;
  if (code_points(raw) > max_content_chars) return ContentProblem::too_long;
  return std::string(raw);
}

// "<p|u>.<created milliseconds>.<id>"
std::string cursor_after(const Note& last) {
  return std::string(last.pinned ? "p" : "u") + "." + std::to_string(last.created_at) + "." + last.id;
}

std::optional<Position> read_cursor(std::string_view cursor) {
  // Five characters is the shortest possible form: flag, dot, one digit, dot, one id character.
  if (cursor.size() < 5 || (cursor[0] != 'p' && cursor[0] != 'u') || cursor[1] != '.') return std::nullopt;
  auto rest = cursor.substr(2);
  auto dot = rest.find('.');
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;
  auto created = util::parse_integer(rest.substr(0, dot));
  // An empty number is already refused by dot == 0; a negative one is refused here.
  if (!created || *created < 0) return std::nullopt;
  std::string id(rest.substr(dot + 1));
  if (!util::valid_id(id)) return std::nullopt;
  return Position{cursor[0] == 'p', *created, std::move(id)};
}

}  // namespace vexa::server::notes
