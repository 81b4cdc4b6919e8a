#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

// Page count and text of a PDF, through the system's PDF library.
namespace vexa::server::assistant::attachments {

struct PdfContent {
  int page_count = 0;
  std::string text;  // UTF-8, pages separated by a form feed, at most `max_text` bytes
  bool text_cut = false;
};

enum class PdfProblem {
  unreadable,  // not a PDF the library can open (damaged, truncated, not a PDF at all)
  encrypted,   // protected by a password
  no_pages,
};

std::variant<PdfContent, PdfProblem> read_pdf(std::string_view data, std::size_t max_text);

}  // namespace vexa::server::assistant::attachments
