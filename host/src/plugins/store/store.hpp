#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/json.hpp"
#include "common/result.hpp"

namespace vexa::host::plugins::store {

// The file of a store named by the page: a plain file name inside the host's data folder.
Result<std::filesystem::path> store_path(const std::filesystem::path& data_dir, std::string_view name);

struct FileContent {
  Json entries = Json::object();
  // Where a damaged file was moved before starting empty.
  std::optional<std::filesystem::path> set_aside;
};

// A missing file is an empty store. A file that is not a JSON object is moved aside (kept, never replaced)
// and the store starts empty. A file that cannot be read at all is an error: nothing may overwrite it.
Result<FileContent> read_store_file(const std::filesystem::path& path);

// A key-value store kept as one JSON object in a file. Thread-safe: the page's commands change it on the
// main thread while saves run on workers.
class Store {
 public:
  Store(std::filesystem::path path, Json defaults, bool auto_save);

  const std::filesystem::path& path() const { return path_; }
  bool auto_save() const { return auto_save_; }

  // Replaces the entries with the file's (defaults fill keys the file lacks).
  Result<FileContent> load();

  std::optional<Json> get(const std::string& key) const;
  void set(const std::string& key, Json value);
  bool has(const std::string& key) const;
  bool erase(const std::string& key);
  void clear();
  // Back to the defaults.
  void reset();
  Json keys() const;
  Json values() const;
  Json entries() const;
  std::size_t length() const;

  bool dirty() const;
  // Writes the current entries if they changed since the last save. Saves are serialised, and each writes
  // the entries as they are when it starts, so a later state is never overwritten by an earlier one.
  Status save();

 private:
  void touch();

  const std::filesystem::path path_;
  const Json defaults_;
  const bool auto_save_;
  mutable std::mutex mutex_;
  Json entries_;
  std::uint64_t generation_ = 0;
  std::uint64_t saved_generation_ = 0;
  std::mutex save_mutex_;
};

}  // namespace vexa::host::plugins::store
