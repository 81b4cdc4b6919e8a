#pragma once

#include <optional>
#include <string>
#include <string_view>

// What an uploaded file is, judged by its first bytes rather than by its name or declared type, and the
// cleaned name under which it is shown again.
namespace vexa::server::assistant::attachments {

enum class FileKind { pdf, png, jpeg, webp, avif };

// The media types an upload may declare ("image/jpg" is a common spelling of JPEG); nothing for others.
std::optional<FileKind> kind_of_media_type(std::string_view media_type);
// The kind the content really is; nothing when it is none of the accepted kinds.
std::optional<FileKind> sniff(std::string_view content);
std::string_view canonical_media_type(FileKind kind);
std::string_view kind_label(FileKind kind);  // "PDF", "PNG", ...

// The file name for display: the last path component, control characters and invalid UTF-8 replaced,
// at most 255 bytes; "file" when nothing is left.
std::string display_name(std::string_view sent);

}  // namespace vexa::server::assistant::attachments
