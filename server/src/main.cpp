/*
 * Dispatches the command line: a leading grant-role runs that subcommand with the remaining
 * arguments; otherwise arguments and environment are parsed into help, version, an error or a
 * config, and the config starts the application.
 */
#include <iostream>
#include <string>
#include <vector>

#include "app/application.hpp"
#include "app/grant_role.hpp"
#include "config/config.hpp"

int main(int argc, char** argv) {
  using namespace vexa::server;
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && args.front() == "grant-role")
    return app::grant_role(std::vector<std::string>(args.begin() + 1, args.end()), std::cout, std::cerr);
  auto parsed = config::parse(args, config::process_environment());
  if (std::holds_alternative<config::ShowHelp>(parsed)) {
    std::cout << config::usage();
    return 0;
  }
  if (std::holds_alternative<config::ShowVersion>(parsed)) {
    std::cout << "vexa-server " << VEXA_VERSION << "\n";
    return 0;
  }
  if (auto* invalid = std::get_if<config::Invalid>(&parsed)) {
    std::cerr << "vexa-server: " << invalid->message << "\n\n" << config::usage();
    // Exit status 2 marks a usage error, apart from the 0 of help and version.
    return 2;
  }
  return app::run(std::get<config::Config>(parsed), std::cout);
}
