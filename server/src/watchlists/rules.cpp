/*
 * Checks and normalises what clients send for watchlists: names are trimmed and measured in code
 * points, names are folded to lower case for comparing without case, symbols are trimmed and
 * upper-cased, and a folder tree in JSON is read whole into Folder values. The private helpers
 * decode UTF-8 into code points and encode them back, so fold_name can lower-case letter by letter
 * and read_name can count characters rather than bytes. read_folders runs read_name and
 * normalise_symbol on each folder. Parents, cycles and depth are checked only after every folder
 * is read, since a parent may come later in the list than its child.
 */
#include "watchlists/rules.hpp"

#include <algorithm>
#include <cctype>
#include <map>
#include <unordered_set>

#include "util/checked.hpp"

namespace vexa::server::watchlists {
namespace {

// Only these six ASCII white-space characters count, so trim leaves any other Unicode space in
// place.
bool space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

// Code points of UTF-8 text (the JSON reader has already refused text that is not UTF-8).
std::vector<char32_t> code_points(std::string_view s) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    // The lead byte gives the sequence length and the next line keeps only its payload bits; e.g.
    // "é" is C3 A9: n = 2, cp = 0x03, then (0x03 << 6) | 0x29 = 0xE9.
    std::size_t n = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
    char32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
    // Stops at the end of the text, so a sequence cut short yields the bits read so far.
    for (std::size_t k = 1; k < n && i + k < s.size(); ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out.push_back(cp);
    i += n;
  }
  return out;
}

// The inverse of code_points, choosing 1 to 4 bytes by the code point's size; e.g. 0xE9 becomes
// 0xC3 0xA9.
void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Maps one capital to its small letter and returns every other code point unchanged; e.g. 0x41
// becomes 0x61 and 0x410 becomes 0x430.
char32_t lower(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 0x20;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;  // Latin-1: À..Þ
  // Latin Extended-A pairs capital and small letters side by side, on even or odd code points by block.
  if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return c % 2 == 0 ? c + 1 : c;
  // In these blocks capitals sit on odd code points, so 0x139 becomes 0x13A, while the line above
  // moves even ones up, so 0x100 becomes 0x101.
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return c % 2 == 1 ? c + 1 : c;
  if (c == 0x178) return 0xFF;                                  // Ÿ
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 0x20;  // Greek
  if (c >= 0x410 && c <= 0x42F) return c + 0x20;                // Cyrillic А..Я
  // This range does not overlap the one above; e.g. 0x401 becomes 0x451.
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;                // Cyrillic Ѐ..Џ
  return c;
}

bool control(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029; }

bool symbol_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '=' || c == '/' ||
         c == '^';
}

}  // namespace

// Trims before measuring, and checks control characters before length, so a long name that holds a
// tab reports control_character. Length counts code points: 60 copies of "é" are 120 bytes but 60
// characters, and they pass the default bound. The returned name is the trimmed text.
std::variant<std::string, NameProblem> read_name(std::string_view raw, std::size_t max_chars) {
  std::string_view name = trim(raw);
  if (name.empty()) return NameProblem::empty;
  auto points = code_points(name);
  if (std::any_of(points.begin(), points.end(), control)) return NameProblem::control_character;
  if (points.size() > max_chars) return NameProblem::too_long;
  return std::string(name);
}

// Lowers each code point, so "Tech" and "TECH" both give "tech"; the store saves this as the key
// that name clashes are checked against.
std::string fold_name(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (char32_t c : code_points(name)) append_utf8(out, lower(c));
  return out;
}

std::optional<std::string> normalise_symbol(std::string_view raw) {
  std::string_view s = trim(raw);
  // The bound counts bytes of the trimmed text and is checked before any character; any non-ASCII
  // byte then fails symbol_char.
  if (s.empty() || s.size() > max_symbol_chars) return std::nullopt;
  std::string out;
  for (char c : s) {
    // E.g. " brk.b " becomes "BRK.B", while a space inside, as in "BRK B", refuses the whole
    // symbol.
    char u = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (!symbol_char(u)) return std::nullopt;
    out.push_back(u);
  }
  return out;
}

std::variant<std::vector<Folder>, FolderProblem> read_folders(const nlohmann::json& list) {
  using Kind = FolderProblem::Kind;
  if (!list.is_array()) return FolderProblem{Kind::not_a_list, 0};
  // For this kind the index carries the bound, not a folder position.
  if (list.size() > max_folders) return FolderProblem{Kind::too_many, max_folders};
  std::vector<Folder> folders;
  // Folder id to its index in `folders`, filled as each folder is read and used later to walk
  // parents.
  std::map<std::string, std::size_t> at;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const auto& j = list[i];
    if (!j.is_object()) return FolderProblem{Kind::not_an_object, i};
    Folder f;
    auto id = j.find("id");
    if (id == j.end() || !id->is_string() || !util::valid_id(id->get_ref<const std::string&>()))
      return FolderProblem{Kind::bad_id, i};
    f.id = id->get<std::string>();
    // emplace keeps the first entry, so the second folder carrying an id is the one reported.
    if (!at.emplace(f.id, i).second) return FolderProblem{Kind::duplicate_id, i};

    auto name = j.find("name");
    if (name == j.end() || !name->is_string()) return FolderProblem{Kind::bad_name, i};
    auto read = read_name(name->get_ref<const std::string&>(), max_folder_name_chars);
    if (!std::holds_alternative<std::string>(read)) return FolderProblem{Kind::bad_name, i};
    f.name = std::get<std::string>(read);

    auto parent = j.find("parentId");
    // An absent or null parentId leaves parent_id empty, making the folder top-level.
    if (parent != j.end() && !parent->is_null()) {
      if (!parent->is_string() || !util::valid_id(parent->get_ref<const std::string&>()))
        return FolderProblem{Kind::bad_parent, i};
      f.parent_id = parent->get<std::string>();
    }

    auto expanded = j.find("expanded");
    if (expanded != j.end() && !expanded->is_null()) {
      if (!expanded->is_boolean()) return FolderProblem{Kind::bad_expanded, i};
      f.expanded = expanded->get<bool>();
    }

    auto symbols = j.find("symbols");
    if (symbols != j.end() && !symbols->is_null()) {
      if (!symbols->is_array()) return FolderProblem{Kind::bad_symbols, i};
      if (symbols->size() > max_folder_symbols) return FolderProblem{Kind::too_many_symbols, i};
      // Repeats are dropped after normalising, so "aapl" and "AAPL" keep one entry in first-seen
      // order; the count bound above applies before any are dropped.
      std::unordered_set<std::string> seen;
      for (const auto& s : *symbols) {
        // A non-string entry becomes nullopt here and fails the folder like a malformed symbol.
        auto symbol = s.is_string() ? normalise_symbol(s.get_ref<const std::string&>()) : std::nullopt;
        if (!symbol) return FolderProblem{Kind::bad_symbols, i};
        if (seen.insert(*symbol).second) f.symbols.push_back(std::move(*symbol));
      }
    }
    folders.push_back(std::move(f));
  }

  // Every parent exists, and following parents from any folder reaches the top level within the depth.
  for (std::size_t i = 0; i < folders.size(); ++i) {
    std::size_t depth = 1;
    const Folder* f = &folders[i];
    while (f->parent_id) {
      auto parent = at.find(*f->parent_id);
      if (parent == at.end()) return FolderProblem{Kind::missing_parent, i};
      // Catches a walk back to folder i; e.g. with A under B and B under A, the walk from A finds
      // that B's parent is A's own index.
      if (parent->second == i) return FolderProblem{Kind::cycle, i};
      // A walk longer than the list can only go round a cycle.
      if (++depth > folders.size()) return FolderProblem{Kind::cycle, i};
      f = &folders[parent->second];
    }
    // Measured once the walk reaches the top, counting the folder itself as 1; with a bound of 50,
    // a folder 50 levels down passes and one 51 down is refused.
    if (depth > max_folder_depth) return FolderProblem{Kind::too_deep, i};
  }
  return folders;
}

}  // namespace vexa::server::watchlists
