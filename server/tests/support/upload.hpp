#pragma once

#include <string>
#include <vector>

#include "support/http_client.hpp"

// Multipart uploads and the small documents the attachment tests send.
namespace vexa::server::testing {

struct FormField {
  std::string name;
  std::string data;
  std::string filename;      // empty: a plain field
  std::string content_type;  // empty: none sent
};

inline const std::string form_boundary = "----VexaTestBoundary7MA4YWxkTrZu0gW";

// The body of a multipart form with `form_boundary`.
std::string multipart_body(const std::vector<FormField>& fields);
HttpResponse upload(const HttpClient& client, const std::string& token, const std::vector<FormField>& fields);
// One file in the "file" field, as the chat's composer sends it.
HttpResponse upload_file(const HttpClient& client, const std::string& token, const std::string& filename,
                         const std::string& content_type, const std::string& data);

// A valid PDF with one page per text, each page showing its text in Helvetica.
std::string tiny_pdf(const std::vector<std::string>& page_texts);
// The same, encrypted with the standard security handler and a password nobody knows.
std::string encrypted_pdf();

}  // namespace vexa::server::testing
