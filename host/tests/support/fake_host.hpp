#pragma once

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <vector>

#include "app/context.hpp"
#include "channel/router.hpp"
#include "plugins/host_services.hpp"
#include "vexa/common/testing/temp_dir.hpp"

namespace vexa::host::testing {

// A window system that records what the commands asked of it.
class RecordingWindows : public plugins::WindowControl {
 public:
  std::vector<std::string> calls;
  std::vector<plugins::WebviewWindowOptions> created;

  std::vector<std::string> labels() const override { return {"main"}; }
  Result<Json> query(std::string_view label, std::string_view what, const Json&) const override {
    if (label != "main") return Error{"no window \"" + std::string(label) + "\""};
    return Json{{"query", std::string(what)}};
  }
  Status record(std::string what, std::string_view label) {
    calls.push_back(what + " " + std::string(label));
    return success();
  }
  Status start_dragging(std::string_view label) override { return record("start_dragging", label); }
  Status start_resize_dragging(std::string_view label, plugins::ResizeEdge) override {
    return record("start_resize_dragging", label);
  }
  Status maximize(std::string_view label) override { return record("maximize", label); }
  Status unmaximize(std::string_view label) override { return record("unmaximize", label); }
  Status toggle_maximize(std::string_view label) override { return record("toggle_maximize", label); }
  Status set_focus(std::string_view label) override { return record("set_focus", label); }
  Status close(std::string_view label) override { return record("close", label); }
  Status create_webview_window(const plugins::WebviewWindowOptions& options) override {
    created.push_back(options);
    return success();
  }
  Json webviews() const override { return Json::array(); }
  Status webview_set_visible(std::string_view label, bool) override {
    return record("webview_set_visible", label);
  }
  Status webview_close(std::string_view label) override { return record("webview_close", label); }
  Result<Json> webview_query(std::string_view, std::string_view) const override { return Json(nullptr); }
  Status toggle_devtools(std::string_view label) override { return record("toggle_devtools", label); }
};

class RecordingOpener : public plugins::SystemOpener {
 public:
  std::vector<std::string> opened;
  Status open_uri(const std::string& uri) override {
    opened.push_back(uri);
    return success();
  }
};

// The services of the host without a display: a real worker pool, events recorded, a data folder of the
// test's choosing, and a main thread that is whoever calls run_main_tasks().
class FakeHost : public plugins::HostServices {
 public:
  explicit FakeHost(std::filesystem::path data_dir, config::Deployment deployment = test_deployment());

  static config::Deployment test_deployment();

  channel::Router& router() { return router_; }

  // Calls a command as the main window's page would and waits for the answer.
  struct Answer {
    bool ok;
    Json value;         // when ok
    std::string error;  // when not
  };
  Answer call(const std::string& command, const Json& args = Json::object(),
              std::chrono::seconds wait = std::chrono::seconds(20));

  std::vector<std::pair<std::string, Json>> emitted() const;
  void run_main_tasks();

  std::filesystem::path executable_path;
  std::vector<std::string> launch_arguments;
  std::vector<std::string> urls;
  bool automation = false;
  RecordingWindows recording_windows;
  RecordingOpener recording_opener;
  std::function<void(const std::vector<std::string>&)> deep_link_handler;

  void post_to_main(std::function<void()> task) override;
  TaskPool& pool() override { return pool_; }
  channel::EventHub& events() override { return events_; }
  channel::ResourceTable& resources() override { return resources_; }
  const config::Deployment& deployment() const override { return deployment_; }
  const std::filesystem::path& data_dir() const override { return data_dir_; }
  const std::filesystem::path& executable() const override { return executable_path; }
  const std::vector<std::string>& arguments() const override { return launch_arguments; }
  std::string shell_version() const override { return "test"; }
  void add_page_script(std::string script) override { page_scripts.push_back(std::move(script)); }
  void on_shutdown(std::function<void()> task) override { shutdown_tasks_.push_back(std::move(task)); }
  void run_shutdown_tasks() override {
    for (auto& task : shutdown_tasks_) task();
  }
  void on_deep_links(std::function<void(const std::vector<std::string>&)> handler) override {
    deep_link_handler = std::move(handler);
  }
  const std::vector<std::string>& launch_urls() const override { return urls; }
  bool under_automation() const override { return automation; }
  plugins::WindowControl& windows() override { return recording_windows; }
  plugins::SystemOpener& opener() override { return recording_opener; }

  std::vector<std::string> page_scripts;

 private:
  config::Deployment deployment_;
  std::filesystem::path data_dir_;
  channel::Router router_;
  channel::EventHub events_;
  channel::ResourceTable resources_;
  std::vector<std::function<void()>> shutdown_tasks_;
  mutable std::mutex mutex_;
  std::deque<std::function<void()>> main_tasks_;
  std::vector<std::pair<std::string, Json>> emitted_;
  TaskPool pool_{4};
};

using common::testing::TempDir;

std::string read_text(const std::filesystem::path& path);
void write_text(const std::filesystem::path& path, const std::string& text);

}  // namespace vexa::host::testing
