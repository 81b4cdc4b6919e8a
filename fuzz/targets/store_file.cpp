// The host's store file reader: a file holding a JSON object is read as it is; anything else is moved aside
// byte for byte and the store starts empty; nothing is ever lost. A store loaded from the file saves and
// loads back the same entries.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "check.hpp"
#include "json_nesting.hpp"
#include "plugins/store/store.hpp"
#include "vexa/common/testing/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
namespace store = vexa::host::plugins::store;
using vexa::host::Json;

std::string contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const auto dir = std::make_unique<vexa::common::testing::TempDir>();
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const fs::path file = dir->path() / "settings.json";
  for (const auto& old : fs::directory_iterator(dir->path())) fs::remove(old.path());
  std::ofstream(file, std::ios::binary) << bytes;

  const Json reference = Json::parse(bytes, nullptr, false);
  // Files nested deeper than the reader takes count as damaged.
  const bool object = !reference.is_discarded() && reference.is_object() && json_nesting(bytes) <= 512;
  auto read = store::read_store_file(file);
  FUZZ_CHECK(read.ok(), "a readable file is always read");
  if (object) {
    FUZZ_CHECK(read->entries == reference && !read->set_aside, "an object file is read as it is");
    FUZZ_CHECK(contents(file) == bytes, "reading leaves the file alone");
  } else {
    FUZZ_CHECK(read->entries == Json::object() && read->set_aside, "a damaged file leaves an empty store");
    FUZZ_CHECK(!fs::exists(file), "a damaged file is moved away");
    FUZZ_CHECK(contents(*read->set_aside) == bytes, "a damaged file is kept byte for byte");
    return 0;
  }

  // Saving flushes the file and its folder to disk, which is slow: one input in eight goes that far.
  if (size % 8 != 0) return 0;
  store::Store kept(file, Json{{"theme", "dark"}}, false);
  FUZZ_CHECK(kept.load().ok(), "the store loads its file");
  kept.set("fuzz", Json::array({1, "two"}));
  FUZZ_CHECK(kept.save().ok(), "the store saves");
  store::Store again(file, Json::object(), false);
  FUZZ_CHECK(again.load().ok() && again.entries() == kept.entries(), "a saved store loads back the same");
  return 0;
}
