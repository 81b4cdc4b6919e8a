#include "plugins/process/process_plugin.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace vexa::host::plugins::process {

Status restart_process(const std::filesystem::path& executable, const std::vector<std::string>& arguments) {
  std::vector<std::string> copy = arguments;
  if (copy.empty()) copy.push_back(executable.string());
  std::vector<char*> argv;
  for (auto& argument : copy) argv.push_back(argument.data());
  argv.push_back(nullptr);
  std::fflush(nullptr);
  // Every descriptor the host opened is close-on-exec (GLib, WebKit, curl and our own files), so the new
  // image starts clean and the single-instance name on the session bus is free for it.
  ::execv(executable.c_str(), argv.data());
  return Error{"cannot restart " + executable.string() + ": " + std::strerror(errno)};
}

void ProcessPlugin::attach(channel::Router& router, HostServices& host) {
  // The page's promise ends with the page: on success nothing answers it.
  router.add("process", "restart", [&host](const Json&, const channel::Reply& reply) {
    host.run_shutdown_tasks();
    std::fprintf(stderr, "vexa-terminal: restarting\n");
    const Status restarted = restart_process(host.executable(), host.arguments());
    reply.reject(restarted.error().message);
  });
}

}  // namespace vexa::host::plugins::process
