#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "notes/note_store.hpp"

// What the notes routes accept, apart from storage and HTTP: note texts and page cursors.
namespace vexa::server::notes {

inline constexpr std::size_t max_content_chars = 16384;  // what the app's composer lets a person type
inline constexpr int max_notes = 10000;                  // per user: far beyond use, short of abuse
inline constexpr int default_page = 100;
inline constexpr int max_page = 100;

// A note's text as stored: trimmed of white space at both ends, at most `max_content_chars` characters
// (code points, as the app counts them).
enum class ContentProblem { blank, too_long };
std::variant<std::string, ContentProblem> read_content(std::string_view raw);

// The cursor of the page after `last`, and back. Opaque to callers; anything this server did not write
// reads as nothing.
std::string cursor_after(const Note& last);
std::optional<Position> read_cursor(std::string_view cursor);

}  // namespace vexa::server::notes
