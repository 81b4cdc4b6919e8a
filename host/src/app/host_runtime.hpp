/*
 * Declares LaunchInfo and HostRuntime, which implements HostServices by forwarding to state it
 * owns (router, event hub, resource table, task pool, page scripts, shutdown tasks) or to the
 * launch data and AppContext it was built with. The platform's window control and opener arrive
 * later through set_platform, and the posting function passed in decides how tasks reach the main
 * thread.
 */
#pragma once

#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "app/context.hpp"
#include "channel/router.hpp"
#include "plugins/host_services.hpp"

namespace vexa::host::app {

// Where and how this process was started.
struct LaunchInfo {
  std::filesystem::path executable;
  // The full argument list as given, program name first.
  std::vector<std::string> arguments;
  // Deep-link URLs taken from this launch's command line.
  std::vector<std::string> urls;
  // WebKitWebDriver started this process to drive it (see allows_automation).
  bool automation = false;
};

// The services the host gives its plugins. The platform supplies the main-thread queue, the windows and the
// system opener; the rest lives here.
class HostRuntime : public plugins::HostServices {
 public:
  using MainPoster = std::function<void(std::function<void()>)>;

  HostRuntime(const AppContext& context, LaunchInfo launch, MainPoster post, std::string shell_version);
  ~HostRuntime() override;

  void set_platform(plugins::WindowControl* windows, plugins::SystemOpener* opener);
  channel::Router& router() { return router_; }
  // The scripts the plugins asked for, in order.
  const std::vector<std::string>& page_scripts() const { return page_scripts_; }
  // A later launch handed these over.
  void deliver_deep_links(const std::vector<std::string>& urls);

  // Delivery is left entirely to the poster given at construction; nothing here runs the task.
  void post_to_main(std::function<void()> task) override { post_(std::move(task)); }
  TaskPool& pool() override { return pool_; }
  channel::EventHub& events() override { return events_; }
  channel::ResourceTable& resources() override { return resources_; }
  const config::Deployment& deployment() const override { return context_.deployment; }
  const std::filesystem::path& data_dir() const override { return data_dir_; }
  const std::filesystem::path& executable() const override { return launch_.executable; }
  const std::vector<std::string>& arguments() const override { return launch_.arguments; }
  std::string shell_version() const override { return shell_version_; }
  // Scripts are kept in call order with no duplicate check.
  void add_page_script(std::string script) override { page_scripts_.push_back(std::move(script)); }
  void on_shutdown(std::function<void()> task) override;
  void run_shutdown_tasks() override;
  void on_deep_links(std::function<void(const std::vector<std::string>&)> handler) override;
  const std::vector<std::string>& launch_urls() const override { return launch_.urls; }
  bool under_automation() const override { return launch_.automation; }
  // Dereferences the pointer stored by set_platform, so set_platform must have run first.
  plugins::WindowControl& windows() override { return *windows_; }
  plugins::SystemOpener& opener() override { return *opener_; }

 private:
  // Held by reference: the AppContext must outlive this runtime.
  const AppContext& context_;
  LaunchInfo launch_;
  MainPoster post_;
  std::string shell_version_;
  std::filesystem::path data_dir_;
  // Checks commands against the capability of the context passed to the constructor.
  channel::Router router_;
  channel::EventHub events_;
  channel::ResourceTable resources_;
  std::vector<std::string> page_scripts_;
  // Guards shutdown_tasks_ only.
  std::mutex shutdown_mutex_;
  std::vector<std::function<void()>> shutdown_tasks_;
  std::function<void(const std::vector<std::string>&)> deep_link_handler_;
  // Both stay null until set_platform.
  plugins::WindowControl* windows_ = nullptr;
  plugins::SystemOpener* opener_ = nullptr;
  // Declared last, so it is the first member destroyed, after the destructor body has closed the
  // resources.
  TaskPool pool_{4};
};

// $XDG_DATA_HOME/vexa-terminal
std::filesystem::path host_data_dir();

}  // namespace vexa::host::app
