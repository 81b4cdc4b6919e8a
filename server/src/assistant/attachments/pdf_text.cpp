#include "assistant/attachments/pdf_text.hpp"

#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-page.h>

#include <climits>
#include <memory>
#include <mutex>

namespace vexa::server::assistant::attachments {
namespace {

// The library reports every oddity of a damaged file on standard error; those are expected here and the
// outcome is reported through the attachment's status instead.
void quiet(const std::string&, void*) {}

// Cuts UTF-8 text at a character boundary at most `max` bytes long.
void cut_utf8(std::string& s, std::size_t max) {
  if (s.size() <= max) return;
  std::size_t at = max;
  while (at > 0 && (static_cast<unsigned char>(s[at]) & 0xC0) == 0x80) --at;
  s.resize(at);
}

}  // namespace

std::variant<PdfContent, PdfProblem> read_pdf(std::string_view data, std::size_t max_text) {
  static std::once_flag silenced;
  std::call_once(silenced, [] { poppler::set_debug_error_function(quiet, nullptr); });
  if (data.size() > static_cast<std::size_t>(INT_MAX)) return PdfProblem::unreadable;

  std::unique_ptr<poppler::document> doc(
      poppler::document::load_from_raw_data(data.data(), static_cast<int>(data.size())));
  if (!doc) {
    // A document that only fails to open for want of a password is encrypted, not damaged: the library
    // answers nothing in both cases, so look for the encryption dictionary the trailer would name.
    if (data.find("/Encrypt") != std::string_view::npos) return PdfProblem::encrypted;
    return PdfProblem::unreadable;
  }
  if (doc->is_locked() || doc->is_encrypted()) return PdfProblem::encrypted;
  int pages = doc->pages();
  if (pages <= 0) return PdfProblem::no_pages;

  PdfContent content;
  content.page_count = pages;
  for (int i = 0; i < pages && !content.text_cut; ++i) {
    std::unique_ptr<poppler::page> page(doc->create_page(i));
    if (!page) continue;
    poppler::byte_array bytes = page->text().to_utf8();
    if (i > 0) content.text.push_back('\f');
    content.text.append(bytes.begin(), bytes.end());
    if (content.text.size() > max_text) {
      cut_utf8(content.text, max_text);
      content.text_cut = true;
    }
  }
  return content;
}

}  // namespace vexa::server::assistant::attachments
