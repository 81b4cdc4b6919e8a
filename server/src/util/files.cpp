/*
 * Replaces a file in a single step. write_file_atomically writes to a fresh owner-only temporary
 * file in the same directory, syncs it, renames it over the target and then syncs the directory.
 * Each failure along the way unlinks the temporary file and returns an Error with the reason.
 * read_file returns the whole file as bytes, or nothing when it cannot be opened or read.
 */
#include "util/files.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "util/crypto.hpp"

namespace vexa::server::util {

Status write_file_atomically(const std::filesystem::path& path, std::string_view content) {
  auto dir = path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path();
  // Built piecewise: GCC 12 reports a false overflow for `"." + string` here.
  std::string temp_name(".");
  temp_name += path.filename().string();
  temp_name += '.';
  temp_name += random_token(6);
  temp_name += ".tmp";
  auto temp = dir / temp_name;
  // O_EXCL makes the open fail if the name already exists, instead of reusing that file; the
  // random suffix keeps such clashes rare.
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return Error{"cannot create " + temp.string() + ": " + std::strerror(errno)};
  const char* p = content.data();
  std::size_t left = content.size();
  while (left > 0) {
    // write may store fewer bytes than asked, so the loop advances by n. A call interrupted by a
    // signal is simply retried.
    ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      std::string why = std::strerror(errno);
      ::close(fd);
      ::unlink(temp.c_str());
      return Error{"cannot write " + temp.string() + ": " + why};
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  // The content is synced before the rename, so the final name never points at unflushed data.
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    ::unlink(temp.c_str());
    return Error{"cannot flush " + temp.string()};
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    std::string why = std::strerror(errno);
    ::unlink(temp.c_str());
    return Error{"cannot move " + temp.string() + " into place: " + why};
  }
  // The rename itself must survive a crash too.
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A failure to open or sync the directory is ignored, because the file is already in place.
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return success();
}

std::optional<std::string> read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream out;
  out << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return std::move(out).str();
}

}  // namespace vexa::server::util
