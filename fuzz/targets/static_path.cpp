// Static file resolution of the web build: whatever path a browser asks for, the answer is a regular file
// whose real location is inside the web root, the app's index.html, not found, or forbidden. A small root
// with links pointing out of it and files beside it is built once per run.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "check.hpp"
#include "util/url.hpp"
#include "vexa/common/testing/temp_dir.hpp"
#include "web/static_site.hpp"

namespace {

namespace fs = std::filesystem;
using vexa::server::web::Resolution;

void write(const fs::path& file, std::string_view text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

struct Site {
  vexa::common::testing::TempDir dir;
  fs::path root;

  Site() {
    const fs::path base = fs::canonical(dir.path());
    root = base / "root";
    write(root / "index.html", "<!doctype html>");
    write(root / "app.js", "app");
    write(root / "assets" / "index-1a2b.js", "asset");
    write(root / "docs" / "index.html", "docs");
    write(root / "with space.txt", "space");
    write(base / "outside.txt", "outside");
    write(base / "rootless" / "index.html", "a sibling whose name starts like the root's");
    write(base / "secret" / "key.txt", "secret");
    fs::create_symlink(base / "outside.txt", root / "outside-link.txt");
    fs::create_symlink(base / "secret", root / "secret-dir");
    fs::create_symlink(root / "app.js", root / "inside-link.js");
  }
};

bool has_dot_dot_segment(std::string_view path) {
  while (!path.empty()) {
    auto slash = path.find('/');
    if (path.substr(0, slash) == "..") return true;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const auto site = std::make_unique<Site>();
  const fs::path& root = site->root;
  std::string raw(reinterpret_cast<const char*>(data), size);
  Resolution where = vexa::server::web::resolve(root, raw);

  auto decoded = vexa::server::util::percent_decode(raw);
  if (decoded && has_dot_dot_segment(*decoded))
    FUZZ_CHECK(where.kind == Resolution::Kind::forbidden, "a path with a '..' segment is refused");

  if (where.kind == Resolution::Kind::file || where.kind == Resolution::Kind::fallback) {
    const std::string file = where.file.string();
    const std::string inside = root.string() + "/";
    FUZZ_CHECK(file.starts_with(inside), "a served file is inside the root");
    std::error_code ec;
    FUZZ_CHECK(fs::is_regular_file(where.file, ec), "a served file is a regular file");
    FUZZ_CHECK(fs::canonical(where.file, ec) == where.file && !ec, "a served file is named by its real path");
  }
  if (where.kind == Resolution::Kind::fallback)
    FUZZ_CHECK(where.file == root / "index.html", "the app's routes are answered by its index.html");
  return 0;
}
