/*
 * Keeps a page-named key-value store as one JSON object in a file under the data folder.
 * store_path turns the page's name into a path, read_store_file reads and checks the file and
 * moves a damaged one aside, and Store holds the entries in memory behind one mutex. Every change
 * bumps a generation counter. load and save record which generation matches the disk, so dirty
 * compares the two, and save can write a snapshot without holding the entries lock while the file
 * is written.
 */
#include "plugins/store/store.hpp"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <ctime>
#include <system_error>

#include "fs/atomic_file.hpp"

namespace vexa::host::plugins::store {

namespace {

// Local time as year, month, day, 'T', hour, minute, second: 15 characters, well within the
// buffer, used to name a set-aside file.
std::string timestamp() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%S", &tm);
  return text;
}

// The page's stores nest a few levels; a file nested deeper than this was not written by the host. Copying,
// comparing and saving a JSON value recurse once per level, so such a file is set aside before it is used.
constexpr std::size_t max_nesting = 512;

// Deepest nesting of arrays and objects in JSON text (brackets inside strings do not count).
std::size_t nesting(std::string_view text) {
  // Scans the text without parsing it, so a deeply nested file costs no recursion. For
  // {"a":[1,"]"]} the depth reaches 2 and the bracket inside the string is skipped; a closer at
  // depth 0 is ignored rather than taking the depth below zero.
  std::size_t depth = 0, deepest = 0;
  bool in_string = false, escaped = false;
  for (const char c : text) {
    if (in_string) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return deepest;
}

}  // namespace

Result<std::filesystem::path> store_path(const std::filesystem::path& data_dir, std::string_view name) {
  // Only letters, digits, '.', '-' and '_' are allowed, so no slash can lead out of the folder. A
  // leading dot is refused, which rules out ".", ".." and hidden files. Each char goes through
  // unsigned char because isalnum is undefined for negative values.
  const bool plain = !name.empty() && name.size() <= 128 && name.front() != '.' &&
                     std::all_of(name.begin(), name.end(), [](unsigned char c) {
                       return std::isalnum(c) || c == '.' || c == '-' || c == '_';
                     });
  if (!plain) {
    return Error{"invalid store name \"" + std::string(name.substr(0, 128)) +
                 "\": use a plain file name such as session.json"};
  }
  return data_dir / std::string(name);
}

Result<FileContent> read_store_file(const std::filesystem::path& path) {
  std::error_code ec;
  // symlink_status looks at the entry itself, so a link whose target is missing is not taken for a
  // missing file.
  if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) return FileContent{};
  auto text = fs::read_file(path);
  if (!text) return text.error();
  // Depth is checked before parsing. A file that is too deep, is not JSON, or is JSON but not an
  // object falls through to being set aside.
  if (nesting(*text) <= max_nesting) {
    Json parsed = Json::parse(*text, nullptr, false);
    if (!parsed.is_discarded() && parsed.is_object()) return FileContent{std::move(parsed), std::nullopt};
  }

  std::filesystem::path aside = path;
  aside += ".damaged-" + timestamp();
  // If a set-aside name is taken, -2, -3 and so on are appended until a free name is found, so no
  // earlier damaged copy is replaced.
  for (int n = 2; std::filesystem::exists(aside, ec); ++n) {
    aside = path;
    aside += ".damaged-" + timestamp() + "-" + std::to_string(n);
  }
  // If the rename fails, the damaged file stays where it is and an error is returned instead of an
  // empty store.
  std::filesystem::rename(path, aside, ec);
  if (ec)
    return Error{"store file " + path.string() + " is damaged and cannot be set aside: " + ec.message()};
  return FileContent{Json::object(), aside};
}

// Defaults that are not an object become an empty object. entries_ is declared after defaults_, so
// it copies the already checked defaults.
Store::Store(std::filesystem::path path, Json defaults, bool auto_save)
    : path_(std::move(path)),
      defaults_(defaults.is_object() ? std::move(defaults) : Json::object()),
      auto_save_(auto_save),
      entries_(defaults_) {}

Result<FileContent> Store::load() {
  auto content = read_store_file(path_);
  if (!content) return content;
  std::lock_guard lock(mutex_);
  entries_ = defaults_;
  // File values replace defaults key by key at the top level only: a nested object from the file
  // replaces the default's whole object.
  for (const auto& [key, value] : content->entries.items()) entries_[key] = value;
  // What was just read is what is on disk (or nothing, for a file set aside): nothing to save yet.
  saved_generation_ = generation_;
  return content;
}

// Called only with mutex_ held, by each mutator that changes the entries.
void Store::touch() { ++generation_; }

std::optional<Json> Store::get(const std::string& key) const {
  std::lock_guard lock(mutex_);
  const auto found = entries_.find(key);
  if (found == entries_.end()) return std::nullopt;
  return *found;
}

void Store::set(const std::string& key, Json value) {
  std::lock_guard lock(mutex_);
  entries_[key] = std::move(value);
  touch();
}

bool Store::has(const std::string& key) const {
  std::lock_guard lock(mutex_);
  return entries_.contains(key);
}

bool Store::erase(const std::string& key) {
  std::lock_guard lock(mutex_);
  const bool removed = entries_.erase(key) > 0;
  if (removed) touch();
  return removed;
}

void Store::clear() {
  std::lock_guard lock(mutex_);
  // Clearing always counts as a change, even when the store was already empty.
  entries_ = Json::object();
  touch();
}

void Store::reset() {
  std::lock_guard lock(mutex_);
  entries_ = defaults_;
  touch();
}

Json Store::keys() const {
  std::lock_guard lock(mutex_);
  Json out = Json::array();
  for (const auto& [key, value] : entries_.items()) out.push_back(key);
  return out;
}

Json Store::values() const {
  std::lock_guard lock(mutex_);
  Json out = Json::array();
  for (const auto& [key, value] : entries_.items()) out.push_back(value);
  return out;
}

Json Store::entries() const {
  std::lock_guard lock(mutex_);
  Json out = Json::array();
  for (const auto& [key, value] : entries_.items()) out.push_back(Json::array({key, value}));
  return out;
}

std::size_t Store::length() const {
  std::lock_guard lock(mutex_);
  return entries_.size();
}

bool Store::dirty() const {
  std::lock_guard lock(mutex_);
  return generation_ != saved_generation_;
}

Status Store::save() {
  // save_mutex_ lets one save run at a time. mutex_ is held only while taking the snapshot, so get
  // and set are not blocked while the file is written.
  std::lock_guard serial(save_mutex_);
  std::string text;
  std::uint64_t generation;
  {
    std::lock_guard lock(mutex_);
    if (generation_ == saved_generation_) return success();
    // Invalid UTF-8 in strings is replaced instead of making dump throw.
    text = entries_.dump(2, ' ', false, Json::error_handler_t::replace);
    generation = generation_;
  }
  if (auto dir = fs::ensure_private_dir(path_.parent_path()); !dir) return dir;
  if (auto written = fs::write_atomically(path_, text + "\n", 0600); !written) return written;
  std::lock_guard lock(mutex_);
  // If a set lands while the file is being written, generation_ moves past the snapshot's number,
  // so the store stays dirty and the next save writes it. max keeps a load that ran meanwhile from
  // being undone: load sets saved_generation_ to 7, this save of 5 finishes, and the value stays
  // 7.
  saved_generation_ = std::max(saved_generation_, generation);
  return success();
}

}  // namespace vexa::host::plugins::store
