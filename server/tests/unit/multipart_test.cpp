/*
 * Tests multipart form parsing. boundary_of reads the boundary from a Content-Type. parse splits a
 * body into Parts with a name, an optional filename, a lowercased content type and the raw data,
 * or returns the Problem that stopped it. Bodies are built with part(), which frames each part for
 * the boundary XyZ.
 */
#include "http/multipart.hpp"

#include <gtest/gtest.h>

namespace vexa::server::http::multipart {
namespace {

const std::string type = "multipart/form-data; boundary=XyZ";

// Gives the delimiter line, the disposition header, any extra header lines (each ending in CR LF),
// the blank line, the data and the CR LF that comes before the next delimiter.
std::string part(const std::string& disposition, const std::string& data, const std::string& extra = "") {
  return "--XyZ\r\nContent-Disposition: " + disposition + "\r\n" + extra + "\r\n" + data + "\r\n";
}

TEST(Multipart, SplitsFieldsAndFilesKeepingBinaryContent) {
  // The length is given because the text starts with a NUL. It also holds a CR LF followed by
  // --Xy, a prefix of the delimiter, which must not end the part.
  std::string binary("\x00\r\n--Xy\r\n\xff", 10);  // looks like the start of a boundary, is not one
  // A preamble before the first delimiter and an epilogue after the closing --XyZ-- are ignored.
  // The empty field still counts as a part.
  std::string body =
      "preamble\r\n" + part("form-data; name=\"platform\"", "vexa") +
      part(R"(form-data; name="file"; filename="q\"1\".pdf")", binary, "Content-Type: Application/PDF\r\n") +
      part("form-data; name=\"empty\"", "") + "--XyZ--\r\nepilogue";
  auto parsed = parse(type, body);
  ASSERT_TRUE(std::holds_alternative<std::vector<Part>>(parsed));
  const auto& parts = std::get<std::vector<Part>>(parsed);
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(parts[0].name, "platform");
  EXPECT_EQ(parts[0].data, "vexa");
  EXPECT_FALSE(parts[0].filename.has_value());
  EXPECT_EQ(parts[1].name, "file");
  // Backslash-escaped quotes in the filename are unescaped, and the part's content type is
  // lowercased.
  EXPECT_EQ(parts[1].filename, "q\"1\".pdf");
  EXPECT_EQ(parts[1].content_type, "application/pdf");
  EXPECT_EQ(parts[1].data, binary);
  EXPECT_EQ(parts[2].data, "");
}

TEST(Multipart, ReadsTheBoundaryParameter) {
  struct Case {
    std::string content_type;
    std::optional<std::string> boundary;
  };
  // The media type and parameter names match in any case, and quoted values are unquoted. A
  // boundary that is empty, unterminated, 71 characters long or holds a control character gives
  // nullopt, as does a non-multipart type.
  const Case cases[] = {
      {"multipart/form-data; boundary=----WebKitFormBoundaryAbC123", "----WebKitFormBoundaryAbC123"},
      {"Multipart/Form-Data; charset=utf-8; Boundary=\"a b\"", "a b"},
      {"multipart/form-data", std::nullopt},
      {"multipart/form-data; boundary=", std::nullopt},
      {"multipart/form-data; boundary=\"unterminated", std::nullopt},
      {"multipart/form-data; boundary=" + std::string(71, 'a'), std::nullopt},
      {"multipart/form-data; boundary=bad\x01", std::nullopt},
      {"application/json; boundary=abc", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(boundary_of(c.content_type), c.boundary) << c.content_type;
}

TEST(Multipart, RefusesBrokenBodies) {
  struct Case {
    const char* what;
    std::string content_type;
    std::string body;
    Problem problem;
  };
  const std::string file = part(R"(form-data; name="file"; filename="a.pdf")", "%PDF-1.4");
  // A boundary that never appears, a missing close or a cut body gives truncated; bad part headers
  // give malformed. substr(7) drops the seven characters of --XyZ plus CR LF, so the part can
  // follow a delimiter with junk after it.
  const Case cases[] = {
      {"json", "application/json", "{}", Problem::not_multipart},
      {"no boundary", "multipart/form-data", file + "--XyZ--", Problem::no_boundary},
      {"other boundary", "multipart/form-data; boundary=Other", file + "--XyZ--", Problem::truncated},
      {"no closing delimiter", type, file, Problem::truncated},
      {"cut inside the data", type, file.substr(0, file.size() - 4), Problem::truncated},
      {"cut inside the headers", type, "--XyZ\r\nContent-Disposition: form-da", Problem::truncated},
      {"empty body", type, "", Problem::truncated},
      {"no disposition", type, "--XyZ\r\nContent-Type: text/plain\r\n\r\nx\r\n--XyZ--", Problem::malformed},
      {"no field name", type, part("form-data; filename=\"a\"", "x") + "--XyZ--", Problem::malformed},
      {"not form-data", type, part("attachment; name=\"file\"", "x") + "--XyZ--", Problem::malformed},
      {"header without colon", type, "--XyZ\r\nContent-Disposition form-data\r\n\r\nx\r\n--XyZ--",
       Problem::malformed},
      {"junk after delimiter", type, "--XyZjunk\r\n" + file.substr(7) + "--XyZ--", Problem::malformed},
  };
  for (const auto& c : cases) {
    auto parsed = parse(c.content_type, c.body);
    ASSERT_TRUE(std::holds_alternative<Problem>(parsed)) << c.what;
    EXPECT_EQ(std::get<Problem>(parsed), c.problem) << c.what;
  }
}

}  // namespace
}  // namespace vexa::server::http::multipart
