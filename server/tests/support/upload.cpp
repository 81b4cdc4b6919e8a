/*
 * Builds multipart/form-data bodies and small PDF files for the attachment tests, and posts them.
 * multipart_body writes each field in order between form_boundary delimiters. upload sends such a
 * body to /attachments/upload with a bearer token and the matching Content-Type header. build_pdf
 * assembles a minimal PDF by hand, measuring each object's byte offset as it writes so the
 * cross-reference table points at the right places.
 */
#include "support/upload.hpp"

#include <cstdio>

#include "support/api.hpp"

namespace vexa::server::testing {

std::string multipart_body(const std::vector<FormField>& fields) {
  std::string body;
  for (const auto& f : fields) {
    // Lines end in CRLF as multipart requires. Each part is a delimiter, its headers, a blank
    // line, the data, then CRLF.
    body += "--" + form_boundary + "\r\nContent-Disposition: form-data; name=\"" + f.name + "\"";
    if (!f.filename.empty()) body += "; filename=\"" + f.filename + "\"";
    body += "\r\n";
    if (!f.content_type.empty()) body += "Content-Type: " + f.content_type + "\r\n";
    body += "\r\n" + f.data + "\r\n";
  }
  // The closing delimiter ends in "--"; an empty field list yields only this line.
  return body + "--" + form_boundary + "--\r\n";
}

HttpResponse upload(const HttpClient& client, const std::string& token,
                    const std::vector<FormField>& fields) {
  HeaderList headers = bearer(token);
  headers.emplace_back("Content-Type", "multipart/form-data; boundary=" + form_boundary);
  return client.request("POST", "/attachments/upload", headers, multipart_body(fields));
}

HttpResponse upload_file(const HttpClient& client, const std::string& token, const std::string& filename,
                         const std::string& content_type, const std::string& data) {
  // Fields are name, data, filename, content_type. The file part carries the data, and "platform"
  // is a plain field with the value "vexa".
  return upload(client, token, {{"file", data, filename, content_type}, {"platform", "vexa", "", ""}});
}

namespace {

// Object numbers: 1 is the catalog, 2 the page tree and 3 the font. Page i uses 4+2i for the page
// and 5+2i for its content stream, and the encryption dictionary comes last. With two pages the
// kids are 4 and 6, the contents 5 and 7, and the encryption object 8.
std::string build_pdf(const std::vector<std::string>& page_texts, const std::string& encrypt_object) {
  std::vector<std::string> objects;
  const int pages = static_cast<int>(page_texts.size());
  std::string kids;
  for (int i = 0; i < pages; ++i) kids += std::to_string(4 + 2 * i) + " 0 R ";
  objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
  objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>");
  objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
  for (int i = 0; i < pages; ++i) {
    std::string content = "BT /F1 18 Tf 72 700 Td (" + page_texts[i] + ") Tj ET";
    objects.push_back(
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R >> >> "
        "/Contents " +
        std::to_string(5 + 2 * i) + " 0 R >>");
    // Length is the content's byte count; the newline before endstream is not part of it.
    objects.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
                      "\nendstream");
  }
  if (!encrypt_object.empty()) objects.push_back(encrypt_object);
  std::string out = "%PDF-1.4\n";
  std::vector<std::size_t> offsets;
  for (std::size_t k = 0; k < objects.size(); ++k) {
    // Recorded before writing, so it is the byte position where "N 0 obj" begins.
    offsets.push_back(out.size());
    out += std::to_string(k + 1) + " 0 obj\n" + objects[k] + "\nendobj\n";
  }
  std::size_t xref = out.size();
  // Entry 0 is the head of the free list, so the table and /Size count one more than the objects.
  out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (auto offset : offsets) {
    char line[32];
    // Each entry must be exactly 20 bytes: a 10-digit offset, a 5-digit generation, "n" and a
    // two-byte line end.
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
    out += line;
  }
  out += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R";
  // The encryption dictionary was pushed last, so its number is objects.size(). An encrypted file
  // also needs a file ID, here a fixed pair.
  if (!encrypt_object.empty())
    out += " /Encrypt " + std::to_string(objects.size()) +
           " 0 R /ID [<00112233445566778899aabbccddeeff> <00112233445566778899aabbccddeeff>]";
  out += " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return out;
}

}  // namespace

// An empty list gives a valid file whose page tree has no kids.
std::string tiny_pdf(const std::vector<std::string>& page_texts) { return build_pdf(page_texts, ""); }

std::string encrypted_pdf() {
  // 64 hex digits make the 32-byte /O and /U strings that revision 2 of the standard handler uses.
  const std::string hex32(64, 'a');
  return build_pdf({"Secret"},
                   "<< /Filter /Standard /V 1 /R 2 /O <" + hex32 + "> /U <" + hex32 + "> /P -4 >>");
}

}  // namespace vexa::server::testing
