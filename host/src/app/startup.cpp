#include "app/startup.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/big_stack.hpp"
#include "app/builder.hpp"
#include "app/context.hpp"
#include "app/host_runtime.hpp"
#include "app/launch_options.hpp"
#include "crash/crash_reporter.hpp"

namespace vexa::host::app {

namespace {

// Where this process's program is, read before anything (an update) can replace the file.
std::filesystem::path current_executable(const char* argv0) {
  std::error_code ec;
  auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return std::filesystem::absolute(argv0, ec);
  return path;
}

}  // namespace

int run(int argc, char** argv, const ShellFactory& make_shell) {
  // 1. The crash reporter, in front of whatever handlers are installed.
  crash::install();

  const std::vector<std::string> args(argv, argv + argc);
  LaunchOptions options = parse_launch_options(args);
  for (const auto& arg : options.ignored)
    std::fprintf(stderr, "vexa-terminal: ignoring argument %s\n", arg.c_str());
  const bool automation = allows_automation(options, std::getenv("WEBKIT_INSPECTOR_SERVER"));
  if (options.automation_requested && !automation) {
    std::fprintf(stderr, "vexa-terminal: --automation ignored: not started by WebKitWebDriver\n");
  }

  // 2-5. Plugins in order (updater, deep link, process, store, opener, HTTP), the set-up step (menu, then
  // Apple sign-in) and the menu listener.
  Builder builder = product_builder();

  // 6. The application context, built once on a thread of its own with a large stack.
  std::optional<AppContext> context;
  const auto outcome = run_with_stack(kContextStackSize, [&context] { context.emplace(build_context()); });
  if (!outcome) throw crash::Panic(outcome.error().message);
  if (outcome->failure || !context) {
    std::fprintf(stderr, "vexa-terminal: the generated application context panicked during creation: %s\n",
                 (outcome->failure ? crash::describe(outcome->failure) : std::string("no context")).c_str());
    return 101;
  }

  // 7. The event loop on this thread. GApplication hands the deep links on the command line to the running
  // instance when there is one, and this process then ends.
  std::vector<char*> forwarded{argv[0]};
  for (auto& url : options.urls) forwarded.push_back(url.data());
  forwarded.push_back(nullptr);
  const auto shell =
      make_shell(*context, builder, LaunchInfo{current_executable(argv[0]), args, options.urls, automation});
  const int status = shell->run(static_cast<int>(forwarded.size() - 1), forwarded.data());
  if (status != 0) std::fprintf(stderr, "vexa-terminal: an error occurred while running the application\n");
  return status;
}

}  // namespace vexa::host::app
