#include "app/startup.hpp"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/big_stack.hpp"
#include "app/context.hpp"
#include "app/launch_options.hpp"
#include "crash/crash_reporter.hpp"
#include "platform/linux/shell.hpp"

namespace vexa::host::app {

int run(int argc, char** argv) {
  crash::install();

  const std::vector<std::string> args(argv, argv + argc);
  LaunchOptions options = parse_launch_options(args);
  for (const auto& arg : options.ignored)
    std::fprintf(stderr, "vexa-terminal: ignoring argument %s\n", arg.c_str());
  const bool automation = allows_automation(options, std::getenv("WEBKIT_INSPECTOR_SERVER"));
  if (options.automation_requested && !automation) {
    std::fprintf(stderr, "vexa-terminal: --automation ignored: not started by WebKitWebDriver\n");
  }

  // Built once, on a thread of its own with a large stack, before anything reads it.
  std::optional<AppContext> context;
  const auto outcome = run_with_stack(kContextStackSize, [&context] { context.emplace(build_context()); });
  if (!outcome) throw crash::Panic(outcome.error().message);
  if (outcome->failure || !context) {
    std::fprintf(stderr, "vexa-terminal: the generated application context panicked during creation: %s\n",
                 (outcome->failure ? crash::describe(outcome->failure) : std::string("no context")).c_str());
    return 101;
  }

  // GApplication forwards the remaining arguments (deep links) to the running instance, if there is one.
  std::vector<char*> forwarded{argv[0]};
  for (auto& url : options.urls) forwarded.push_back(url.data());
  forwarded.push_back(nullptr);

  platform::Shell shell(*context, options, automation);
  const int status = shell.run(static_cast<int>(forwarded.size() - 1), forwarded.data());
  if (status != 0) std::fprintf(stderr, "vexa-terminal: an error occurred while running the application\n");
  return status;
}

}  // namespace vexa::host::app
