/*
 * Tests the JSON key-value store on disk and the commands that expose it. write_atomically
 * replaces a file with owner-only rights in one step, and read_store_file loads a file and sets a
 * damaged one aside. store_path limits names to plain files in the data folder, and Store keeps
 * entries with defaults, saves and reloads them. StorePluginTest runs the plugin:store commands
 * through a FakeHost router. There a load hands back a numeric id that later commands use, until a
 * resources close command releases it.
 */
#include "plugins/store/store.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <thread>
#include <vector>

#include "fs/atomic_file.hpp"
#include "plugins/app/core_plugin.hpp"
#include "plugins/store/store_plugin.hpp"
#include "support/fake_host.hpp"

namespace vexa::host::plugins::store {
namespace {

namespace fsys = std::filesystem;
using testing::read_text;
using testing::TempDir;
using testing::write_text;

// Returns only the permission bits, such as 0600, so tests can compare against octal constants.
unsigned mode_of(const fsys::path& path) {
  struct stat info {};
  ::stat(path.c_str(), &info);
  return info.st_mode & 0777;
}

// The names are sorted so that listings compare equal regardless of directory order.
std::vector<std::string> names_in(const fsys::path& dir) {
  std::vector<std::string> out;
  for (const auto& entry : fsys::directory_iterator(dir)) out.push_back(entry.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

TEST(AtomicFile, ReplacesContentOwnerOnlyAndLeavesNoTemporaryFile) {
  TempDir dir;
  const auto path = dir.path() / "session.json";
  write_text(path, "old");
  ::chmod(path.c_str(), 0644);
  // The file was 0644 before, so 0600 afterwards shows that the write sets owner-only rights
  // rather than keeping the old ones.
  ASSERT_TRUE(fs::write_atomically(path, "new content").ok());
  EXPECT_EQ(read_text(path), "new content");
  EXPECT_EQ(mode_of(path), 0600u);
  // Only the target remains, with no temporary file left beside it.
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"session.json"});

  const auto failed = fs::write_atomically(dir.path() / "missing-folder" / "x.json", "x");
  ASSERT_FALSE(failed.ok());
  // The error message names the missing folder.
  EXPECT_NE(failed.error().message.find("missing-folder"), std::string::npos);
}

TEST(StoreFile, MissingFileIsAnEmptyStore) {
  TempDir dir;
  const auto content = read_store_file(dir.path() / "session.json");
  ASSERT_TRUE(content.ok());
  // A missing file is not an error: it loads as an empty object with nothing set aside.
  EXPECT_EQ(content->entries, Json::object());
  EXPECT_FALSE(content->set_aside);
}

// A damaged file is never silently replaced: it is kept under another name and reported.
TEST(StoreFile, DamagedFileIsKeptAsideAndReported) {
  // Cut-off JSON, an array, a bare string and an empty file all count as damaged, because the top
  // level must be a JSON object.
  for (const char* damaged : {"{\"accessToken\": \"abc\"", "[1, 2]", "\"text\"", ""}) {
    SCOPED_TRACE(damaged);
    TempDir dir;
    const auto path = dir.path() / "session.json";
    write_text(path, damaged);
    const auto content = read_store_file(path);
    ASSERT_TRUE(content.ok());
    EXPECT_EQ(content->entries, Json::object());
    ASSERT_TRUE(content->set_aside);
    EXPECT_EQ(read_text(*content->set_aside), damaged);
    // The copy keeps the original name plus a damaged- suffix, and the original path no longer
    // exists.
    EXPECT_TRUE(content->set_aside->filename().string().starts_with("session.json.damaged-"));
    EXPECT_FALSE(fsys::exists(path));
  }
}

// Using a JSON value recurses once per level: a file nested far deeper than any the host writes is set aside
// instead of taking the program down whenever it loads the store.
TEST(StoreFile, FileNestedTooDeeplyIsSetAside) {
  // nested(n) gives an object holding n - 1 nested arrays, so n counts the levels including the
  // object. For example, nested(3) is {"layout": [[]]}.
  const auto nested = [](std::size_t levels) {
    return "{\"layout\": " + std::string(levels - 1, '[') + std::string(levels - 1, ']') + "}";
  };
  TempDir dir;
  const auto path = dir.path() / "workspace.json";
  write_text(path, nested(512));
  // 512 levels load normally. 200000 levels are set aside, and the store starts empty.
  Store shallow(path, Json::object(), false);
  ASSERT_TRUE(shallow.load().ok());
  EXPECT_TRUE(shallow.has("layout"));

  const std::string deep = nested(200'000);
  write_text(path, deep);
  Store store(path, Json::object(), false);
  const auto loaded = store.load();
  ASSERT_TRUE(loaded.ok());
  ASSERT_TRUE(loaded->set_aside);
  EXPECT_EQ(read_text(*loaded->set_aside), deep);
  EXPECT_EQ(store.length(), 0u);
}

TEST(StoreFile, UnreadableFileIsAnErrorAndStaysUntouched) {
  TempDir dir;
  const auto path = dir.path() / "session.json";
  fsys::create_directory(path);  // cannot be read as a file, even by root
  const auto content = read_store_file(path);
  ASSERT_FALSE(content.ok());
  // The directory is neither moved nor renamed, unlike a damaged file.
  EXPECT_TRUE(fsys::is_directory(path));
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"session.json"});
}

TEST(StoreName, OnlyPlainFileNamesInsideTheDataFolder) {
  const fsys::path data = "/data/vexa-terminal";
  EXPECT_EQ(store_path(data, "session.json").value(), data / "session.json");
  EXPECT_TRUE(store_path(data, "settings_v2-1.json").ok());
  for (const char* bad :
       {"", "../session.json", "a/b.json", "/etc/passwd", ".hidden", "..", "a b.json", "session.json\n"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(store_path(data, bad).ok());
  }
}

TEST(Store, ChangesSurviveASaveAndALoadInAFreshStore) {
  TempDir dir;
  const auto path = dir.path() / "session.json";
  {
    // The second argument holds defaults, which fill in keys the file lacks.
    Store store(path, Json{{"theme", "dark"}}, true);
    ASSERT_TRUE(store.load().ok());
    // Loading does not mark the store dirty; set and erase do, and save clears the mark.
    EXPECT_FALSE(store.dirty());
    store.set("vexa:accessToken", "token-1");
    store.set("user", Json{{"id", 7}});
    EXPECT_TRUE(store.erase("theme"));
    // erase reports whether the key was there: true the first time, false once it is gone.
    EXPECT_FALSE(store.erase("theme"));
    ASSERT_TRUE(store.save().ok());
    EXPECT_FALSE(store.dirty());
  }
  EXPECT_EQ(mode_of(path), 0600u);
  Store again(path, Json{{"theme", "dark"}}, true);
  ASSERT_TRUE(again.load().ok());
  EXPECT_EQ(again.get("vexa:accessToken"), Json("token-1"));
  EXPECT_EQ(again.get("user"), (Json{{"id", 7}}));
  // Defaults fill only what the file lacks.
  EXPECT_EQ(again.get("theme"), Json("dark"));
  // Three keys: the two saved ones plus theme from the defaults, since the file no longer holds
  // theme.
  EXPECT_EQ(again.length(), 3u);
  again.reset();
  // reset drops every entry and leaves only the defaults.
  EXPECT_EQ(again.keys(), Json::array({"theme"}));
}

TEST(Store, ConcurrentSavesNeverLeaveAnEarlierState) {
  TempDir dir;
  const auto path = dir.path() / "session.json";
  Store store(path, Json::object(), true);
  ASSERT_TRUE(store.load().ok());
  std::vector<std::thread> savers;
  // The main thread keeps calling set while 20 threads save, one started at every tenth value. The
  // final save after the joins must hold the last value, 199, whatever order the threads finished
  // in.
  for (int i = 0; i < 200; ++i) {
    store.set("counter", i);
    if (i % 10 == 0) savers.emplace_back([&store] { ASSERT_TRUE(store.save().ok()); });
  }
  for (auto& saver : savers) saver.join();
  ASSERT_TRUE(store.save().ok());
  EXPECT_EQ(Json::parse(read_text(path))["counter"], 199);
}

class StorePluginTest : public ::testing::Test {
 protected:
  // dir is declared before host, so it is built first and its path is ready when host is
  // constructed. Both plugins register their commands on the same router.
  StorePluginTest() : host(dir.path()) {
    core.attach(host.router(), host);
    plugin.attach(host.router(), host);
  }
  TempDir dir;
  testing::FakeHost host;
  app::CorePlugin core;
  StorePlugin plugin;
};

TEST_F(StorePluginTest, SessionFileThroughTheCommands) {
  const auto loaded =
      host.call("plugin:store|load",
                {{"path", "session.json"}, {"options", {{"autoSave", true}, {"defaults", Json::object()}}}});
  ASSERT_TRUE(loaded.ok) << loaded.error;
  const Json rid = loaded.value;
  // get answers with a pair: the value, and whether the key exists. A missing key gives [null,
  // false].
  EXPECT_EQ(host.call("plugin:store|get", {{"rid", rid}, {"key", "a"}}).value, Json::array({nullptr, false}));
  ASSERT_TRUE(host.call("plugin:store|set", {{"rid", rid}, {"key", "a"}, {"value", {1, 2}}}).ok);
  EXPECT_EQ(host.call("plugin:store|get", {{"rid", rid}, {"key", "a"}}).value, Json::parse("[[1,2],true]"));
  EXPECT_EQ(host.call("plugin:store|has", {{"rid", rid}, {"key", "a"}}).value, true);
  // entries lists the store as [key, value] pairs.
  EXPECT_EQ(host.call("plugin:store|entries", {{"rid", rid}}).value, Json::parse(R"([["a",[1,2]]])"));
  ASSERT_TRUE(host.call("plugin:store|save", {{"rid", rid}}).ok);
  EXPECT_EQ(Json::parse(read_text(dir.path() / "session.json")), Json::parse(R"({"a":[1,2]})"));

  // A second id for the same file shares what the first holds.
  const auto second = host.call("plugin:store|get_store", {{"path", "session.json"}});
  ASSERT_TRUE(second.value.is_number());
  // get_store returns a fresh id, not the first one again.
  EXPECT_NE(second.value, rid);
  EXPECT_EQ(host.call("plugin:store|delete", {{"rid", second.value}, {"key", "a"}}).value, true);
  EXPECT_EQ(host.call("plugin:store|length", {{"rid", rid}}).value, 0);

  // Auto-save writes without an explicit save; shutdown flushes whatever is pending.
  ASSERT_TRUE(host.call("plugin:store|set", {{"rid", rid}, {"key", "b"}, {"value", "x"}}).ok);
  // Nothing was saved after this set; running the shutdown tasks writes the pending change.
  host.run_shutdown_tasks();
  EXPECT_EQ(Json::parse(read_text(dir.path() / "session.json")), Json::parse(R"({"b":"x"})"));

  ASSERT_TRUE(host.call("plugin:resources|close", {{"rid", rid}}).ok);
  // Once closed, the id is refused.
  EXPECT_FALSE(host.call("plugin:store|get", {{"rid", rid}, {"key", "b"}}).ok);
  // get_store only finds stores that are already loaded; an unloaded path gives null.
  EXPECT_EQ(host.call("plugin:store|get_store", {{"path", "other.json"}}).value, nullptr);
}

TEST_F(StorePluginTest, BadCallsAreRefusedAndTouchNothing) {
  // Each of these is refused: a path escaping the data folder, a path that is not a string, and no
  // path at all.
  for (const Json& args : {Json{{"path", "../escape.json"}}, Json{{"path", 5}}, Json::object()}) {
    SCOPED_TRACE(args.dump());
    const auto answer = host.call("plugin:store|load", args);
    EXPECT_FALSE(answer.ok);
  }
  EXPECT_FALSE(host.call("plugin:store|get", {{"rid", 999}, {"key", "a"}}).ok);
  // The id must be a number, so the string "1" is refused.
  EXPECT_FALSE(host.call("plugin:store|get", {{"rid", "1"}, {"key", "a"}}).ok);
  const auto rid = host.call("plugin:store|load", {{"path", "session.json"}}).value;
  EXPECT_FALSE(host.call("plugin:store|set", {{"rid", rid}, {"value", 1}}).ok) << "no key";
  // Loading alone wrote no file, and the refused calls created none.
  EXPECT_TRUE(names_in(dir.path()).empty());

  // A folder where the file should be: opening fails and nothing replaces it.
  fsys::create_directory(dir.path() / "locked.json");
  const auto locked = host.call("plugin:store|load", {{"path", "locked.json"}});
  ASSERT_FALSE(locked.ok);
  // The error names the store that could not be opened.
  EXPECT_NE(locked.error.find("cannot open store locked.json"), std::string::npos);
  EXPECT_TRUE(fsys::is_directory(dir.path() / "locked.json"));
}

TEST_F(StorePluginTest, DamagedSessionFileOpensEmptyWithTheOldFileKept) {
  write_text(dir.path() / "session.json", "{not json");
  const auto loaded = host.call("plugin:store|load", {{"path", "session.json"}});
  ASSERT_TRUE(loaded.ok) << loaded.error;
  // A damaged file opens as an empty store, and only its damaged- copy remains in the folder.
  EXPECT_EQ(host.call("plugin:store|length", {{"rid", loaded.value}}).value, 0);
  const auto names = names_in(dir.path());
  ASSERT_EQ(names.size(), 1u);
  EXPECT_TRUE(names[0].starts_with("session.json.damaged-"));
  EXPECT_EQ(read_text(dir.path() / names[0]), "{not json");
}

}  // namespace
}  // namespace vexa::host::plugins::store
