#include <memory>

#include "app/startup.hpp"
#include "platform/linux/shell.hpp"

// The Linux entry point: the only place that picks the Linux shell.
int main(int argc, char** argv) {
  using namespace vexa::host;
  return app::run(argc, argv,
                  [](const app::AppContext& context, app::Builder& builder, app::LaunchInfo launch) {
                    return std::make_unique<platform::Shell>(context, builder, std::move(launch));
                  });
}
