#include "assistant/attachments/file_kind.hpp"

#include <algorithm>
#include <cctype>

namespace vexa::server::assistant::attachments {
namespace {

bool starts_with(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// ISO base media files (AVIF) open with a box "ftyp" whose major or compatible brands name the format.
bool avif_brand(std::string_view content) {
  if (content.size() < 16 || content.substr(4, 4) != "ftyp") return false;
  auto u8 = [&](std::size_t i) { return static_cast<unsigned char>(content[i]); };
  std::size_t box =
      (std::size_t{u8(0)} << 24) | (std::size_t{u8(1)} << 16) | (std::size_t{u8(2)} << 8) | u8(3);
  if (box < 16 || box > content.size()) return false;
  for (std::size_t at = 8; at + 4 <= box; at += 4) {
    if (at == 12) continue;  // the minor version, not a brand
    std::string_view brand = content.substr(at, 4);
    if (brand == "avif" || brand == "avis") return true;
  }
  return false;
}

// Length of the valid UTF-8 sequence at `s[i]` (0 when invalid). Overlong forms, surrogates and values
// beyond U+10FFFF are invalid.
std::size_t utf8_length(std::string_view s, std::size_t i) {
  auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = b(i);
  if (c < 0x80) return 1;
  std::size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
  if (n == 0 || c > 0xF4 || i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k)
    if ((b(i + k) & 0xC0) != 0x80) return 0;
  if (n == 3 && c == 0xE0 && b(i + 1) < 0xA0) return 0;
  if (n == 3 && c == 0xED && b(i + 1) >= 0xA0) return 0;
  if (n == 4 && c == 0xF0 && b(i + 1) < 0x90) return 0;
  if (n == 4 && c == 0xF4 && b(i + 1) >= 0x90) return 0;
  return n;
}

}  // namespace

std::optional<FileKind> kind_of_media_type(std::string_view media_type) {
  std::string t(media_type.substr(0, media_type.find(';')));
  t.erase(std::remove_if(t.begin(), t.end(), [](unsigned char c) { return std::isspace(c); }), t.end());
  std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return std::tolower(c); });
  if (t == "application/pdf") return FileKind::pdf;
  if (t == "image/png") return FileKind::png;
  if (t == "image/jpeg" || t == "image/jpg") return FileKind::jpeg;
  if (t == "image/webp") return FileKind::webp;
  if (t == "image/avif") return FileKind::avif;
  return std::nullopt;
}

std::optional<FileKind> sniff(std::string_view content) {
  if (starts_with(content, "\x89PNG\r\n\x1a\n")) return FileKind::png;
  if (starts_with(content, "\xFF\xD8\xFF")) return FileKind::jpeg;
  if (content.size() >= 12 && starts_with(content, "RIFF") && content.substr(8, 4) == "WEBP")
    return FileKind::webp;
  if (avif_brand(content)) return FileKind::avif;
  // Readers accept a PDF header anywhere in the first kilobyte (some writers put a line before it).
  if (content.substr(0, 1024).find("%PDF-") != std::string_view::npos) return FileKind::pdf;
  return std::nullopt;
}

std::string_view canonical_media_type(FileKind kind) {
  switch (kind) {
    case FileKind::pdf:
      return "application/pdf";
    case FileKind::png:
      return "image/png";
    case FileKind::jpeg:
      return "image/jpeg";
    case FileKind::webp:
      return "image/webp";
    case FileKind::avif:
      return "image/avif";
  }
  return "application/octet-stream";
}

std::string_view kind_label(FileKind kind) {
  switch (kind) {
    case FileKind::pdf:
      return "PDF";
    case FileKind::png:
      return "PNG";
    case FileKind::jpeg:
      return "JPEG";
    case FileKind::webp:
      return "WEBP";
    case FileKind::avif:
      return "AVIF";
  }
  return "?";
}

std::string display_name(std::string_view sent) {
  std::size_t slash = sent.find_last_of("/\\");
  if (slash != std::string_view::npos) sent.remove_prefix(slash + 1);
  std::string out;
  for (std::size_t i = 0; i < sent.size();) {
    std::size_t n = utf8_length(sent, i);
    if (n == 0) {
      out += "\xEF\xBF\xBD";  // U+FFFD for a byte that is not UTF-8
      ++i;
      continue;
    }
    unsigned char c = static_cast<unsigned char>(sent[i]);
    bool control = n == 1 && (c < 0x20 || c == 0x7F);
    // C1 controls and the bidirectional overrides that can disguise an extension.
    bool c1 = n == 2 && c == 0xC2 && static_cast<unsigned char>(sent[i + 1]) < 0xA0;
    bool bidi =
        n == 3 && c == 0xE2 && static_cast<unsigned char>(sent[i + 1]) == 0x80 &&
        (static_cast<unsigned char>(sent[i + 2]) >= 0xAA && static_cast<unsigned char>(sent[i + 2]) <= 0xAE);
    bool bidi2 =
        n == 3 && c == 0xE2 && static_cast<unsigned char>(sent[i + 1]) == 0x81 &&
        (static_cast<unsigned char>(sent[i + 2]) >= 0xA6 && static_cast<unsigned char>(sent[i + 2]) <= 0xA9);
    if (control || c1 || bidi || bidi2) {
      out.push_back('_');
    } else {
      if (out.size() + n > 255) break;
      out.append(sent.substr(i, n));
    }
    i += n;
  }
  // Leading and trailing blanks and dots make names that look like something else ("..", " .pdf").
  auto first = out.find_first_not_of(" .");
  if (first == std::string::npos) return "file";
  out.erase(0, first);
  out.erase(out.find_last_not_of(' ') + 1);
  if (out.size() > 255) out.resize(255);
  return out.empty() ? "file" : out;
}

}  // namespace vexa::server::assistant::attachments
