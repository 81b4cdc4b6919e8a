#include "plugins/process/process_plugin.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/launch_options.hpp"

namespace vexa::host::plugins::process {

std::vector<std::string> restart_arguments(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return {};
  const auto options = app::parse_launch_options(arguments);
  std::vector<std::string> out{arguments.front()};
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const bool deep_link =
        std::find(options.urls.begin(), options.urls.end(), arguments[i]) != options.urls.end();
    if (!deep_link) out.push_back(arguments[i]);
  }
  return out;
}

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
    const Status restarted = restart_process(host.executable(), restart_arguments(host.arguments()));
    reply.reject(restarted.error().message);
  });
}

}  // namespace vexa::host::plugins::process
