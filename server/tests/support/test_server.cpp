/*
 * Starts the real server binary as a child process for each TestServer and learns its ports from
 * what it prints. The constructor builds argv and an environment and forks. The child applies the
 * optional limits, sends stdout to a pipe and stderr to a per-instance log file, then execs. The
 * parent reads the first line, and with a web root the second, within 30 seconds and parses the
 * ports from them. stop signals and reaps the child. The destructor kills a still-running child
 * and deletes the log file.
 */
#include "support/test_server.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace vexa::server::testing {
namespace {

// Reads one line from `fd`, waiting at most until `deadline`.
std::optional<std::string> read_line(int fd, std::chrono::steady_clock::time_point deadline) {
  std::string line;
  // Reads one byte at a time so nothing past the newline is consumed and the next call starts at
  // the next line. A final line without a newline is returned as nullopt.
  for (;;) {
    auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return std::nullopt;
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
    char c;
    ssize_t n = read(fd, &c, 1);
    // Zero means end of file, for example because the child exited and closed its stdout.
    if (n <= 0) return std::nullopt;
    if (c == '\n') return line;
    line.push_back(c);
  }
}

}  // namespace

TestServer::TestServer(ServerOptions options) {
  if (options.data_dir) {
    data_dir_ = *options.data_dir;
  } else {
    // The data directory is a "data" path inside the owned temporary directory and is handed to
    // the server through --data-dir.
    own_dir_ = std::make_unique<TempDir>();
    data_dir_ = own_dir_->path() / "data";
  }
  // The process id plus a counter keeps log names distinct across servers in one process and
  // across test processes running together.
  static int counter = 0;
  log_file_ = std::filesystem::temp_directory_path() /
              ("vexa-server-test-" + std::to_string(getpid()) + "-" + std::to_string(++counter) + ".log");

  // Port 0 lets the system choose; the real port is read back from the server's first output line.
  std::vector<std::string> args = {VEXA_SERVER_BINARY, "--port", "0", "--data-dir", data_dir_.string()};
  if (options.web_root) {
    args.insert(args.end(), {"--web-root", options.web_root->string(), "--web-port", "0"});
  }
  if (options.dev) args.push_back("--dev");
  args.insert(args.end(), options.extra_args.begin(), options.extra_args.end());

  // The child sees this environment without any VEXA_ setting of the caller, plus the test's own.
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    // The caller's VEXA_ variables are dropped, so only the options.env entries appended next can
    // set them.
    if (std::strncmp(*e, "VEXA_", 5) != 0) env.emplace_back(*e);
  }
  for (const auto& [k, v] : options.env) env.push_back(k + "=" + v);

  int out[2];
  if (pipe(out) != 0) throw std::runtime_error("pipe failed");
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    if (options.file_size_limit) {
      // A write past the limit then fails with EFBIG, as on a full disk, instead of killing the process.
      signal(SIGXFSZ, SIG_IGN);
      // Soft and hard limits are equal, so the server cannot raise its own limit.
      rlimit limit{*options.file_size_limit, *options.file_size_limit};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    // These three capabilities let root bypass permission checks on reading, writing and searching
    // files and ownership checks, so dropping them makes permission tests behave as for a normal
    // user.
    if (options.respect_file_permissions && geteuid() == 0) {
      // Dropped from the bounding set, so the program started next never gets them back.
      prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0);
      prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0);
      prctl(PR_CAPBSET_DROP, CAP_FOWNER, 0, 0, 0);
    }
    // If the log file cannot be opened, stderr stays the one inherited from the test.
    dup2(out[1], STDOUT_FILENO);
    int err = open(log_file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (err >= 0) dup2(err, STDERR_FILENO);
    close(out[0]);
    close(out[1]);
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    execve(argv[0], argv.data(), envp.data());
    // Reached only if execve fails. The child's stdout then closes, and the parent's first
    // read_line sees end of file and reports "(no output)".
    _exit(127);
  }
  // The parent must close its write end, or end of file would never arrive when the child dies and
  // read_line would wait out the whole deadline.
  close(out[1]);
  stdout_fd_ = out[0];

  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // The whole line must match; for example, a line ending in ":43521" gives port 43521.
  static const std::regex api(R"(^vexa-server listening on http://[^ ]+:(\d+)$)");
  static const std::regex web(R"(^vexa-server web build on http://[^ ]+:(\d+)$)");
  std::smatch m;
  auto first = read_line(stdout_fd_, deadline);
  if (!first || !std::regex_match(*first, m, api)) {
    // Kills and reaps the child before throwing; the message includes the stderr log.
    stop(SIGKILL);
    throw std::runtime_error("server did not start: " + first.value_or("(no output)") + "\n" + log());
  }
  port_ = static_cast<unsigned short>(std::stoi(m[1]));
  if (options.web_root) {
    auto second = read_line(stdout_fd_, deadline);
    if (!second || !std::regex_match(*second, m, web)) {
      stop(SIGKILL);
      throw std::runtime_error("web build line missing: " + second.value_or("(no output)"));
    }
    web_port_ = static_cast<unsigned short>(std::stoi(m[1]));
  }
}

TestServer::~TestServer() {
  // pid_ is positive only while the child has not been reaped, so a stopped server is not
  // signalled twice.
  if (pid_ > 0) stop(SIGKILL);
  if (stdout_fd_ >= 0) close(stdout_fd_);
  std::error_code ec;
  std::filesystem::remove(log_file_, ec);
}

int TestServer::stop(int signal) {
  // Returns -1 when the child was already stopped.
  if (pid_ <= 0) return -1;
  ::kill(pid_, signal);
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // For example, a child killed by SIGKILL (9) reports 137, and a clean exit after SIGTERM reports
  // 0.
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

std::string TestServer::log() const {
  // Opens the file afresh on each call, so it shows everything written up to now.
  std::ifstream in(log_file_);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace vexa::server::testing
