#pragma once

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/http_client.hpp"
#include "support/temp_dir.hpp"

namespace vexa::server::testing {

struct ServerOptions {
  // Data directory to use; a fresh temporary one when empty.
  std::optional<std::filesystem::path> data_dir = {};
  std::optional<std::filesystem::path> web_root = {};
  std::vector<std::string> extra_args = {};
  std::vector<std::pair<std::string, std::string>> env = {};
  bool dev = false;
  // Largest file the server may write (RLIMIT_FSIZE): a disk that fills up, without a real disk.
  std::optional<std::size_t> file_size_limit = {};
  // Runs the server without the superuser's right to ignore file permissions, so a read-only folder
  // is read-only even when the tests run as root.
  bool respect_file_permissions = false;
};

// The real vexa-server binary on ephemeral ports, as a child process.
class TestServer {
 public:
  explicit TestServer(ServerOptions options = {});
  ~TestServer();
  TestServer(const TestServer&) = delete;
  TestServer& operator=(const TestServer&) = delete;

  unsigned short port() const { return port_; }
  std::optional<unsigned short> web_port() const { return web_port_; }
  const std::filesystem::path& data_dir() const { return data_dir_; }
  HttpClient client() const { return HttpClient(port_); }
  pid_t pid() const { return pid_; }

  // Sends `signal` and waits for the process; returns its exit status (128 + signal when killed).
  int stop(int signal);
  // What the server wrote to standard error so far.
  std::string log() const;

 private:
  std::unique_ptr<TempDir> own_dir_;
  std::filesystem::path data_dir_;
  std::filesystem::path log_file_;
  pid_t pid_ = -1;
  int stdout_fd_ = -1;
  unsigned short port_ = 0;
  std::optional<unsigned short> web_port_;
};

}  // namespace vexa::server::testing
