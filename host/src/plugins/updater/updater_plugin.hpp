#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "common/task_pool.hpp"
#include "net/transfer.hpp"
#include "plugins/host_services.hpp"

namespace vexa::host::plugins::updater {

inline constexpr std::string_view kProgressEvent = "updater://download-progress";

// How long the update transfers may take: the feed is small, so it gets a short total; the package may be
// large on a slow line, so it ends when it stalls rather than after a fixed time.
struct UpdaterLimits {
  net::Limits feed;
  net::Limits package;
};
UpdaterLimits default_limits();

// Checks the backend's update feed, downloads a newer release, verifies its minisign signature (and the
// version and file its trusted comment names) against the configured public key and only then replaces the
// installed program, atomically.
//
// The work runs on a worker of the updater's own, so a feed that stalls never holds up the workers that save
// the stores; quitting cancels the transfer and waits for that worker, before the host's tables go.
class UpdaterPlugin : public Plugin {
 public:
  explicit UpdaterPlugin(UpdaterLimits limits = default_limits());
  ~UpdaterPlugin() override;

  std::string_view name() const override { return "updater"; }
  void attach(channel::Router& router, HostServices& host) override;

  // Cancels the running transfer, refuses further work and waits for the worker to finish.
  void stop();

 private:
  void post(std::function<void()> task, const channel::Reply& reply);

  UpdaterLimits limits_;
  std::shared_ptr<std::atomic<bool>> stopping_ = std::make_shared<std::atomic<bool>>(false);
  std::unique_ptr<TaskPool> worker_ = std::make_unique<TaskPool>(1);
};

// The public key updates are checked against: the build's, or the one in VEXA_UPDATER_PUBLIC_KEY in
// development builds and under WebKitWebDriver (so that tests and local releases can use a key of their own;
// whoever can set that variable for the process can replace the program file anyway).
std::string updater_public_key(const config::Deployment& deployment, bool under_automation);

}  // namespace vexa::host::plugins::updater
