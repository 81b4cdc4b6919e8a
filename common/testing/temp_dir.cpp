/*
 * A scoped temporary directory for tests. The constructor creates a uniquely named directory, and
 * the destructor removes it with its contents.
 */
#include "vexa/common/testing/temp_dir.hpp"

#include <stdlib.h>

#include <stdexcept>
#include <string>
#include <system_error>

namespace vexa::common::testing {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "vexa-test-XXXXXX").string();
  // mkdtemp replaces the X's in place, so the path is read back from pattern.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary directory");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload keeps the destructor from throwing; a removal that fails is ignored.
  std::filesystem::remove_all(path_, ec);
}

}  // namespace vexa::common::testing
