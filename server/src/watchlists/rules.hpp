#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "watchlists/watchlist_store.hpp"

// What the watchlist routes accept, apart from storage and HTTP: names, symbols, ids and the folder tree.
namespace vexa::server::watchlists {

// Bounds that keep one user's lists and folders a size every view can show and every request can carry.
// Folder bounds match what the app's own folder tree allows, so a tree it keeps is one the server takes.
inline constexpr std::size_t max_name_chars = 60;          // watchlist names, in characters
inline constexpr std::size_t max_folder_name_chars = 100;  // folder names, in characters
inline constexpr int max_watchlists = 50;                  // per user
inline constexpr int max_items = 1000;                     // symbols per watchlist
inline constexpr std::size_t max_folders = 500;            // per user
inline constexpr std::size_t max_folder_depth = 50;
inline constexpr std::size_t max_folder_symbols = 10000;  // per folder (the request size bounds the total)
inline constexpr std::size_t max_symbol_chars = 24;

// A name as stored: trimmed of white space at both ends, at most `max_chars` characters.
enum class NameProblem { empty, too_long, control_character };
std::variant<std::string, NameProblem> read_name(std::string_view raw,
                                                 std::size_t max_chars = max_name_chars);

// The name with letters in lower case (Latin, Greek and Cyrillic), for comparing names ignoring case.
std::string fold_name(std::string_view name);

// Trimmed and upper-cased; 1 to 24 characters of A-Z, 0-9 and . - = / ^. Nothing for anything else.
std::optional<std::string> normalise_symbol(std::string_view raw);

// Why a folder tree was refused: which folder (from 0) and what is wrong with it.
struct FolderProblem {
  enum class Kind {
    not_a_list,
    too_many,
    not_an_object,
    bad_id,
    duplicate_id,
    bad_name,
    bad_parent,
    missing_parent,
    cycle,
    too_deep,
    bad_expanded,
    bad_symbols,
    too_many_symbols,
  };
  Kind kind;
  std::size_t index = 0;
};

// Reads the whole tree in wire form (`id`, `name`, `parentId`, `expanded`, `symbols`): `parentId` null or
// absent is the top level, `expanded` absent is true, `symbols` absent is empty; symbols are normalised
// and repeated ones dropped. Refused as a whole when any folder is malformed, names a parent the list does
// not hold, sits in a cycle or deeper than `max_folder_depth`.
std::variant<std::vector<Folder>, FolderProblem> read_folders(const nlohmann::json& list);

}  // namespace vexa::server::watchlists
