/*
 * Checks mime_type against a table of paths covering case folding, nested paths and the fallback
 * type.
 */
#include <gtest/gtest.h>

#include "vexa/common/mime.hpp"

namespace vexa::common {
namespace {

TEST(MimeType, IsChosenByTheExtensionOfTheLastPathPartIgnoringCase) {
  struct Case {
    std::string_view path;
    std::string_view type;
  };
  // The last four cases cover a dot only in a directory name, a trailing dot, no dot at all and an
  // unknown extension.
  const Case cases[] = {
      {"a/b/index.HTML", "text/html; charset=utf-8"},
      {"/a/b.MJS", "text/javascript; charset=utf-8"},
      {"x.css", "text/css; charset=utf-8"},
      {"x.svg", "image/svg+xml"},
      {"/fonts/x.woff2", "font/woff2"},
      {"/favicon.ico", "image/x-icon"},
      {"x.wasm", "application/wasm"},
      {"noext", "application/octet-stream"},
      {"/dir.v2/file", "application/octet-stream"},
      {"/trailing.", "application/octet-stream"},
      {"x.exe", "application/octet-stream"},
  };
  for (const auto& c : cases) EXPECT_EQ(mime_type(c.path), c.type) << c.path;
}

}  // namespace
}  // namespace vexa::common
