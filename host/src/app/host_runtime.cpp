/*
 * Implements the runtime's own services: the data directory, a mutex-guarded list of shutdown
 * tasks and a single deep-link handler; set_platform must run before windows() or opener() is
 * used.
 */
#include "app/host_runtime.hpp"

#include <glib.h>

#include <cstdio>

#include "config/app_info.hpp"
#include "fs/atomic_file.hpp"

namespace vexa::host::app {

std::filesystem::path host_data_dir() {
  return std::filesystem::path(g_get_user_data_dir()) / std::string(config::kExecutableName);
}

HostRuntime::HostRuntime(const AppContext& context, LaunchInfo launch, MainPoster post,
                         std::string shell_version)
    : context_(context),
      launch_(std::move(launch)),
      post_(std::move(post)),
      shell_version_(std::move(shell_version)),
      data_dir_(host_data_dir()),
      router_(context.capability) {
  // A failure to create the directory is only printed; construction goes on with data_dir_ set
  // anyway.
  if (auto made = fs::ensure_private_dir(data_dir_); !made) {
    std::fprintf(stderr, "vexa-terminal: %s\n", made.error().message.c_str());
  }
}

// Open resources are closed in the destructor body, before any member is destroyed.
HostRuntime::~HostRuntime() { resources_.close_all(); }

void HostRuntime::set_platform(plugins::WindowControl* windows, plugins::SystemOpener* opener) {
  windows_ = windows;
  opener_ = opener;
}

void HostRuntime::on_shutdown(std::function<void()> task) {
  std::lock_guard lock(shutdown_mutex_);
  shutdown_tasks_.push_back(std::move(task));
}

void HostRuntime::run_shutdown_tasks() {
  std::vector<std::function<void()>> tasks;
  {
    std::lock_guard lock(shutdown_mutex_);
    // The list is copied under the lock and run outside it, so a task may call on_shutdown without
    // deadlocking. Tasks added meanwhile wait for a later call, and the list is not cleared, so a
    // second call runs every task again.
    tasks = shutdown_tasks_;
  }
  for (const auto& task : tasks) task();
}

void HostRuntime::on_deep_links(std::function<void(const std::vector<std::string>&)> handler) {
  deep_link_handler_ = std::move(handler);
}

void HostRuntime::deliver_deep_links(const std::vector<std::string>& urls) {
  // Without a registered handler the URLs are dropped.
  if (deep_link_handler_) deep_link_handler_(urls);
}

}  // namespace vexa::host::app
