/*
 * Pulls one regular file out of a gzip-compressed tar package held in memory. gunzip inflates the
 * whole package into a string, capped at 1 GiB. extract_program then walks the 512-byte tar
 * headers in order, reading names with field and sizes with octal, until it finds the entry with
 * the requested name.
 */
#include "plugins/updater/package.hpp"

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <optional>

namespace vexa::host::plugins::updater {

namespace {

constexpr std::size_t kMaxUnpacked = 1024ull * 1024 * 1024;
constexpr std::size_t kBlock = 512;

Result<std::string> gunzip(std::string_view input) {
  z_stream stream{};
  // Adding 16 to 15 makes zlib accept the gzip format only, with the largest window.
  if (inflateInit2(&stream, 15 + 16) != Z_OK) return Error{"cannot start decompressing the update"};
  std::string out;
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
  stream.avail_in = static_cast<uInt>(input.size());
  char buffer[65536];
  int status = Z_OK;
  while (status != Z_STREAM_END) {
    stream.next_out = reinterpret_cast<Bytef*>(buffer);
    stream.avail_out = sizeof buffer;
    status = inflate(&stream, Z_NO_FLUSH);
    if (status != Z_OK && status != Z_STREAM_END) {
      inflateEnd(&stream);
      return Error{"the update package is not a valid gzip archive"};
    }
    out.append(buffer, sizeof buffer - stream.avail_out);
    // The size is checked after each chunk, so the output may pass 1 GiB by up to one 64 KiB
    // buffer before it is refused.
    if (out.size() > kMaxUnpacked) {
      inflateEnd(&stream);
      return Error{"the update package unpacks to more than 1 GiB"};
    }
    // All input is used up and the buffer was not filled, yet the stream has not ended. inflate
    // can make no more progress, so the package ends early.
    if (status == Z_OK && stream.avail_in == 0 && stream.avail_out != 0) {
      inflateEnd(&stream);
      return Error{"the update package is truncated"};
    }
  }
  inflateEnd(&stream);
  return out;
}

std::string field(const char* block, std::size_t offset, std::size_t length) {
  const char* start = block + offset;
  // strnlen stops at the field's width, since a tar name that fills its field has no terminating
  // NUL.
  return std::string(start, strnlen(start, length));
}

std::optional<std::uint64_t> octal(const char* block, std::size_t offset, std::size_t length) {
  std::uint64_t value = 0;
  bool any = false;
  for (std::size_t i = 0; i < length; ++i) {
    const char c = block[offset + i];
    // Leading spaces and NULs are skipped, and the first one after a digit ends the number:
    // "00000001750\0" gives 1000. Any other non-octal character fails.
    if (c == ' ' || c == '\0') {
      if (any) break;
      continue;
    }
    if (c < '0' || c > '7') return std::nullopt;
    value = value * 8 + static_cast<std::uint64_t>(c - '0');
    any = true;
  }
  return any ? std::optional(value) : std::nullopt;
}

}  // namespace

Result<std::string> extract_program(std::string_view package, std::string_view name) {
  auto archive = gunzip(package);
  if (!archive) return archive.error();
  const std::string& tar = *archive;
  for (std::size_t at = 0; at + kBlock <= tar.size();) {
    const char* header = tar.data() + at;
    if (header[0] == '\0') break;  // the end-of-archive blocks
    const auto size = octal(header, 124, 12);
    if (!size) return Error{"the update package is not a valid tar archive"};
    std::string entry = field(header, 0, 100);
    // A ustar header with a prefix holds a long path in two parts, which are joined with a slash.
    if (std::memcmp(header + 257, "ustar", 5) == 0 && header[345] != '\0') {
      entry.insert(0, field(header, 345, 155) + "/");
    }
    if (entry.starts_with("./")) entry.erase(0, 2);
    const char type = header[156];
    const std::size_t data_at = at + kBlock;
    if (data_at + *size > tar.size()) return Error{"the update package is truncated"};
    // Only a regular file ('0', or the older '\0') whose full path equals name matches, so an
    // entry inside a folder never matches a plain name.
    if ((type == '0' || type == '\0') && entry == name) return tar.substr(data_at, *size);
    // Data is padded to whole blocks: a 1000-byte entry whose header is at 0 has its data at 512
    // and the next header at 512 + 1024 = 1536.
    at = data_at + (*size + kBlock - 1) / kBlock * kBlock;
  }
  return Error{"the update package holds no " + std::string(name)};
}

}  // namespace vexa::host::plugins::updater
