/*
 * File helpers built on POSIX calls. write_atomically writes to a uniquely named temporary file in
 * the target's folder, flushes it and renames it over the target, so readers see either the old
 * file or the whole new one. read_file reads a file in 16 KiB chunks. ensure_private_dir creates
 * missing folders with mode 0700. Failures come back as Error texts naming the path and strerror,
 * and Fd closes descriptors on every early return.
 */
#include "fs/atomic_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace vexa::host::fs {

namespace {

// This must be called right after the failing call, before anything else can change errno.
Error system_error(const std::string& what, const std::filesystem::path& path) {
  return Error{what + " " + path.string() + ": " + std::strerror(errno)};
}

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  // release hands the descriptor over so that close can be called explicitly and its result
  // checked, without the destructor closing it a second time.
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

}  // namespace

Status write_atomically(const std::filesystem::path& path, std::string_view content, unsigned mode) {
  // The temporary file sits in the target's folder because rename is atomic only within one file
  // system. For example, "data/store.json" gives "data/.store.json.XXXXXX".
  const std::filesystem::path dir = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  std::string temp_name = ".";
  temp_name += path.filename().string();
  temp_name += ".XXXXXX";
  std::string pattern = (dir / temp_name).string();
  // mkstemp rewrites the X's in place, so it needs a writable, NUL-terminated buffer.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  Fd fd(::mkstemp(name.data()));
  if (fd.get() < 0) return system_error("cannot create a temporary file next to", path);
  const std::filesystem::path temp(name.data());

  // Each failure after mkstemp removes the temporary file; the descriptor itself is closed by Fd's
  // destructor.
  const auto fail = [&temp](Error error) {
    ::unlink(temp.c_str());
    return error;
  };
  // fchmod sets the requested mode exactly, unaffected by the umask.
  if (::fchmod(fd.get(), mode) != 0) return fail(system_error("cannot set the mode of", temp));
  std::size_t written = 0;
  while (written < content.size()) {
    const ssize_t n = ::write(fd.get(), content.data() + written, content.size() - written);
    // An interrupted write is retried. A write of zero bytes counts as a failure, so the loop
    // cannot spin.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return fail(system_error("cannot write", temp));
    written += static_cast<std::size_t>(n);
  }
  // The data reaches the disk before the target's name points at it.
  if (::fsync(fd.get()) != 0) return fail(system_error("cannot flush", temp));
  if (::close(fd.release()) != 0) return fail(system_error("cannot close", temp));
  if (::rename(temp.c_str(), path.c_str()) != 0) return fail(system_error("cannot replace", path));

  Fd dir_fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // Syncing the folder makes the rename itself durable. A failure here is ignored, since the new
  // file is already in place.
  if (dir_fd.get() >= 0) ::fsync(dir_fd.get());
  return success();
}

Result<std::string> read_file(const std::filesystem::path& path) {
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return system_error("cannot open", path);
  std::string content;
  char buffer[16384];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return system_error("cannot read", path);
    if (n == 0) break;
    content.append(buffer, static_cast<std::size_t>(n));
  }
  return content;
}

Status ensure_private_dir(const std::filesystem::path& path) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return success();
  // The recursion creates missing ancestors from the top down, each with 0700. The parent != path
  // test stops it at the root.
  if (path.has_parent_path() && path.parent_path() != path) {
    if (auto parent = ensure_private_dir(path.parent_path()); !parent) return parent;
  }
  // EEXIST is accepted, so a folder created by someone else between the check and mkdir counts as
  // success.
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return system_error("cannot create folder", path);
  return success();
}

}  // namespace vexa::host::fs
