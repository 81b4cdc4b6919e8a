// Document uploads for the assistant against the real server: multipart parsing, the type and size checks,
// files on disk, reading PDFs in the background, expiry and deletion.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "support/api.hpp"
#include "support/test_server.hpp"
#include "support/upload.hpp"

namespace vexa::server::testing {
namespace {
namespace fs = std::filesystem;
using nlohmann::json;

// Polls as the client does until the document has left PROCESSING.
json wait_processed(const HttpClient& client, const std::string& token, const std::string& id) {
  // Kept outside the loop so that, on timeout, the failure message can show the last state the
  // server reported.
  json record;
  // 400 polls of 25 ms each bound the wait at about ten seconds before the test gives up.
  for (int i = 0; i < 400; ++i) {
    auto r = client.get("/attachments/" + id, bearer(token));
    // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions that
    // return void.
    EXPECT_EQ(r.status, 200) << r.body;
    record = r.json();
    // Any status other than PROCESSING ends the wait, whether READY or FAILED, and the caller
    // checks which one it got.
    if (record["status"] != "PROCESSING") return record;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  // ADD_FAILURE marks the test as failed but keeps it running, so the caller's own checks still
  // report on the stuck record.
  ADD_FAILURE() << "still processing: " << record.dump();
  return record;
}

std::vector<fs::path> stored_files(const fs::path& data_dir) {
  std::vector<fs::path> files;
  // recursive_directory_iterator also yields subfolders, so the count checks below only hold while
  // the server writes files directly into the attachments folder.
  for (const auto& e : fs::recursive_directory_iterator(data_dir / "attachments")) files.push_back(e.path());
  return files;
}

TEST(Attachments, TwoPagePdfBecomesReadyWithItsPagesAndText) {
  TestServer server;
  auto client = server.client();
  std::string token = new_guest(client)["accessToken"];

  // The stored name strips both parent-folder steps and swaps the \x01 control byte for an
  // underscore, so "../../report\x01.pdf" comes back as "report_.pdf". Plain form fields carry no
  // filename or content type, which is why those slots are empty strings.
  auto r = upload(client, token,
                  {{"file", tiny_pdf({"Quarterly revenue grew", "Second page outlook"}),
                    "../../report\x01.pdf", "application/pdf"},
                   {"platform", "vexa", "", ""},
                   {"conversationId", "conv_123", "", ""}});
  ASSERT_EQ(r.status, 200) << r.body;
  json created = r.json();
  EXPECT_EQ(created["status"], "PROCESSING");
  EXPECT_EQ(created["filename"], "report_.pdf");
  EXPECT_EQ(created["mimeType"], "application/pdf");
  EXPECT_EQ(created["conversationId"], "conv_123");
  // The page count stays null until background reading has finished, even though the upload has
  // already answered.
  EXPECT_TRUE(created["pageCount"].is_null());
  EXPECT_TRUE(created["errorMessage"].is_null());
  // 720 hours of retention, in the fixed-width UTC form.
  EXPECT_EQ(created["createdAt"].get<std::string>().size(), 24u);
  EXPECT_EQ(created["expiresAt"].get<std::string>().back(), 'Z');

  json done = wait_processed(client, token, created["id"]);
  EXPECT_EQ(done["status"], "READY");
  EXPECT_EQ(done["pageCount"], 2);
  // The size recorded at creation must not change once processing has finished.
  EXPECT_EQ(done["sizeBytes"], created["sizeBytes"]);
  // One LIKE pattern holding both phrases in order shows that the text of both pages was stored in
  // a single row, in page order.
  EXPECT_EQ(count_rows(server.data_dir(),
                       "SELECT 1 FROM attachments WHERE content_text LIKE "
                       "'%Quarterly revenue grew%Second page outlook%'"),
            1);

  // One owner-only file, named by the server, inside the attachments folder.
  auto files = stored_files(server.data_dir());
  ASSERT_EQ(files.size(), 1u);
  // The file on disk is named after the record id and not the client's filename, so no name the
  // client sends can reach the file system.
  EXPECT_EQ(files[0].filename().string(), created["id"].get<std::string>() + ".bin");
  struct stat st {};
  ASSERT_EQ(::stat(files[0].c_str(), &st), 0);
  // Masking with 0777 drops the file-type bits, so only the permission bits are compared.
  EXPECT_EQ(st.st_mode & 0777, 0600);

  auto gone = client.request("DELETE", "/attachments/" + created["id"].get<std::string>(), bearer(token));
  EXPECT_EQ(gone.status, 200);
  EXPECT_EQ(client.get("/attachments/" + created["id"].get<std::string>(), bearer(token)).status, 404);
  // Deleting the record must also remove its file; an empty folder listing shows that nothing is
  // left behind.
  EXPECT_TRUE(stored_files(server.data_dir()).empty());
}

TEST(Attachments, DamagedAndLockedPdfsFailWithAReason) {
  TestServer server;
  auto client = server.client();
  std::string token = new_guest(client)["accessToken"];
  std::string pdf = tiny_pdf({"Cut short"});
  struct Case {
    const char* what;
    std::string data;
    std::string message_part;
  };
  const Case cases[] = {
      {"garbage after the header", "%PDF-1.7\nthis is not a document at all", "damaged"},
      {"cut in half", pdf.substr(0, pdf.size() / 2), "damaged"},
      {"password", encrypted_pdf(), "password"},
  };
  for (const auto& c : cases) {
    auto r = upload_file(client, token, "doc.pdf", "application/pdf", c.data);
    // Damaged and locked files are still accepted with 200. The problem only appears once
    // background reading sets FAILED.
    ASSERT_EQ(r.status, 200) << c.what << ": " << r.body;
    json done = wait_processed(client, token, r.json()["id"]);
    EXPECT_EQ(done["status"], "FAILED") << c.what;
    EXPECT_TRUE(done["pageCount"].is_null()) << c.what;
    // Only a key word is matched, so the surrounding wording of the message can change without
    // breaking the test.
    EXPECT_NE(done["errorMessage"].get<std::string>().find(c.message_part), std::string::npos)
        << c.what << ": " << done["errorMessage"];
  }
  // The reason follows the reader's language.
  auto r = upload_file(client, token, "doc.pdf", "application/pdf", encrypted_pdf());
  json done = wait_processed(client, token, r.json()["id"]);
  HeaderList spanish = bearer(token);
  // The upload sent no language header, yet this read gets Spanish text. The message is therefore
  // chosen by the language of the reading request.
  spanish.emplace_back("Accept-Language", "es-ES,es;q=0.9");
  json es = client.get("/attachments/" + done["id"].get<std::string>(), spanish).json();
  EXPECT_NE(es["errorMessage"].get<std::string>().find("contraseña"), std::string::npos);
  // After several reads fail, the server must still answer requests.
  EXPECT_EQ(client.get("/health").status, 200);
}

TEST(Attachments, ImagesAreReadyWithoutPages) {
  TestServer server;
  auto client = server.client();
  std::string token = new_guest(client)["accessToken"];
  // The signature bytes are followed only by zeros and still reach READY, so images are not
  // decoded beyond their opening bytes.
  const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(64, '\0');
  auto r = upload_file(client, token, "chart.png", "image/png", png);
  ASSERT_EQ(r.status, 200) << r.body;
  json done = wait_processed(client, token, r.json()["id"]);
  EXPECT_EQ(done["status"], "READY");
  // Images have no pages, so the count stays null rather than becoming zero.
  EXPECT_TRUE(done["pageCount"].is_null());
}

TEST(Attachments, RefusesWhatItCannotTake) {
  TestServer server;
  auto client = server.client();
  std::string token = new_guest(client)["accessToken"];
  const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + "rest of an image";
  // The literal is split so that the "E" is not read as part of the \x7f hex escape. The explicit
  // length of 7 keeps every byte, including the \x01 values.
  const std::string elf = std::string(
                              "\x7f"
                              "ELF\x02\x01\x01",
                              7) +
                          std::string(100, '\0');
  // "%PDF-1.4\n" is 9 bytes, so the padding brings the body to exactly 20971520 bytes; adding one
  // space makes 20971521, one byte over the limit.
  const std::string limit_pdf = "%PDF-1.4\n" + std::string(20971520 - 9, ' ');
  struct Case {
    const char* what;
    std::vector<FormField> fields;
    int status;
    std::string code;
  };
  const std::vector<Case> cases = {
      {"one byte over 20 MiB",
       {{"file", limit_pdf + " ", "big.pdf", "application/pdf"}},
       413,
       "file_too_large"},
      {"an image named .pdf", {{"file", png, "scan.pdf", "application/pdf"}}, 415, "content_mismatch"},
      {"a program named .pdf", {{"file", elf, "invoice.pdf", "application/pdf"}}, 415, "content_mismatch"},
      {"a GIF", {{"file", "GIF89a....", "anim.gif", "image/gif"}}, 415, "unsupported_type"},
      {"a program without a type", {{"file", elf, "run", ""}}, 415, "unsupported_type"},
      {"no file field", {{"platform", "vexa", "", ""}}, 400, "no_file"},
      {"two files",
       {{"file", png, "a.png", "image/png"}, {"file", png, "b.png", "image/png"}},
       400,
       "too_many_files"},
      {"an empty file", {{"file", "", "empty.pdf", "application/pdf"}}, 400, "empty_file"},
      {"a bad conversation id",
       {{"file", png, "a.png", "image/png"}, {"conversationId", "../x", "", ""}},
       400,
       "invalid_field"},
  };
  for (const auto& c : cases) {
    auto r = upload(client, token, c.fields);
    EXPECT_EQ(r.status, c.status) << c.what << ": " << r.body;
    EXPECT_EQ(r.json()["code"], c.code) << c.what;
    // Every refusal carries both a machine code and a non-empty message.
    EXPECT_FALSE(r.json()["message"].get<std::string>().empty()) << c.what;
  }
  // A normal upload still succeeds after all these refusals, so a refused request leaves nothing
  // behind that blocks the next one.
  EXPECT_EQ(upload(client, token, {{"file", png, "a.png", "image/png"}}).status, 200);
  EXPECT_EQ(client.get("/health").status, 200);
  auto over = upload(client, token, {{"file", limit_pdf + " ", "big.pdf", "application/pdf"}});
  EXPECT_EQ(over.json()["message"], "File too large. Max 20 MB.");
  // Exactly the limit passes.
  EXPECT_EQ(upload(client, token, {{"file", limit_pdf, "big.pdf", "application/pdf"}}).status, 200);
  // Two rows: the PNG above and the upload exactly at the limit. No refused upload left a row.
  EXPECT_EQ(count_rows(server.data_dir(), "SELECT 1 FROM attachments"), 2);
}

TEST(Attachments, BrokenFormsAreRefused) {
  TestServer server;
  auto client = server.client();
  std::string token = new_guest(client)["accessToken"];
  // Built with form_boundary; the cases below reuse this valid body under headers that do not
  // match it.
  std::string good = multipart_body({{"file", tiny_pdf({"x"}), "a.pdf", "application/pdf"}});
  struct Case {
    const char* what;
    std::string content_type;
    std::string body;
    std::string code;
  };
  const Case cases[] = {
      {"JSON instead of a form", "application/json", "{\"file\": \"x\"}", "not_multipart"},
      {"no boundary", "multipart/form-data", good, "not_multipart"},
      {"a boundary the body does not use", "multipart/form-data; boundary=other", good,
       "malformed_multipart"},
      {"truncated", "multipart/form-data; boundary=" + form_boundary, good.substr(0, good.size() / 2),
       "malformed_multipart"},
      {"headers without a blank line", "multipart/form-data; boundary=" + form_boundary,
       "--" + form_boundary + "\r\nContent-Disposition: form-data; name=\"file\"\r\n--" + form_boundary +
           "--",
       "malformed_multipart"},
  };
  for (const auto& c : cases) {
    HeaderList headers = bearer(token);
    headers.emplace_back("Content-Type", c.content_type);
    auto r = client.request("POST", "/attachments/upload", headers, c.body);
    EXPECT_EQ(r.status, 400) << c.what << ": " << r.body;
    EXPECT_EQ(r.json()["code"], c.code) << c.what;
  }
  // No broken form may leave a database row.
  EXPECT_EQ(count_rows(server.data_dir(), "SELECT 1 FROM attachments"), 0);
}

TEST(Attachments, ExpiredAndDeletedOwnersLeaveNothingBehind) {
  TestServer server;
  auto client = server.client();
  json guest = new_guest(client);
  std::string token = guest["accessToken"];
  auto r = upload_file(client, token, "a.pdf", "application/pdf", tiny_pdf({"x"}));
  std::string id = r.json()["id"];
  wait_processed(client, token, id);
  // Writing expires_at directly forces the record to expire without waiting for its 720 hours. The
  // lookup then treats it as gone.
  run_sql(server.data_dir(), "UPDATE attachments SET expires_at = 0");
  EXPECT_EQ(client.get("/attachments/" + id, bearer(token)).status, 404);

  // This upload is not waited for, so the account may be deleted while its document is still being
  // read.
  auto other = upload_file(client, token, "b.pdf", "application/pdf", tiny_pdf({"y"}));
  ASSERT_EQ(other.status, 200);
  ASSERT_EQ(client.request("DELETE", "/users/me", bearer(token)).status, 204);
  // Zero rows means both the expired record and the fresh one went with the account.
  EXPECT_EQ(count_rows(server.data_dir(), "SELECT 1 FROM attachments"), 0);
}

}  // namespace
}  // namespace vexa::server::testing
