#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "channel/events.hpp"
#include "channel/resources.hpp"
#include "channel/router.hpp"
#include "common/json.hpp"
#include "common/result.hpp"
#include "common/task_pool.hpp"
#include "config/deployment.hpp"

namespace vexa::host::plugins {

// A window's edge or corner for a resize started from the page.
enum class ResizeEdge { north, south, east, west, north_east, north_west, south_east, south_west };

struct WebviewWindowOptions {
  std::string label;
  std::string url;
  std::string title;
  int width = 800;
  int height = 600;
  bool center = true;
  bool resizable = true;
  bool minimizable = true;
  bool maximizable = true;
  bool always_on_top = false;
};

// The host's windows as the page's commands see them; every call runs on the main thread.
class WindowControl {
 public:
  virtual ~WindowControl() = default;
  virtual std::vector<std::string> labels() const = 0;
  // One of the read-only queries of the window group ("inner_size", "is_maximized", ...).
  virtual Result<Json> query(std::string_view label, std::string_view what, const Json& args) const = 0;
  virtual Status start_dragging(std::string_view label) = 0;
  virtual Status start_resize_dragging(std::string_view label, ResizeEdge edge) = 0;
  virtual Status maximize(std::string_view label) = 0;
  virtual Status unmaximize(std::string_view label) = 0;
  virtual Status toggle_maximize(std::string_view label) = 0;
  virtual Status set_focus(std::string_view label) = 0;
  virtual Status close(std::string_view label) = 0;

  // Secondary windows with a web view of their own and no command channel.
  virtual Status create_webview_window(const WebviewWindowOptions& options) = 0;
  virtual Json webviews() const = 0;
  virtual Status webview_set_visible(std::string_view label, bool visible) = 0;
  virtual Status webview_close(std::string_view label) = 0;
  virtual Result<Json> webview_query(std::string_view label, std::string_view what) const = 0;
  virtual Status toggle_devtools(std::string_view label) = 0;
};

// The desktop's handlers for URLs and files.
class SystemOpener {
 public:
  virtual ~SystemOpener() = default;
  virtual Status open_uri(const std::string& uri) = 0;
};

// What plugins get from the host. post_to_main, pool, events and resources may be used from any thread.
class HostServices {
 public:
  virtual ~HostServices() = default;

  virtual void post_to_main(std::function<void()> task) = 0;
  virtual TaskPool& pool() = 0;
  virtual channel::EventHub& events() = 0;
  virtual channel::ResourceTable& resources() = 0;
  virtual const config::Deployment& deployment() const = 0;
  // $XDG_DATA_HOME/vexa-terminal, created owner-only.
  virtual const std::filesystem::path& data_dir() const = 0;
  // The executable and arguments this process was started with (for restart and update).
  virtual const std::filesystem::path& executable() const = 0;
  virtual const std::vector<std::string>& arguments() const = 0;
  // The version of the web engine the host runs on.
  virtual std::string shell_version() const = 0;

  // Scripts injected into the main window's page after the command channel, before the page's own.
  virtual void add_page_script(std::string script) = 0;
  // Work that must finish before the process ends or restarts (saving stores).
  virtual void on_shutdown(std::function<void()> task) = 0;
  virtual void run_shutdown_tasks() = 0;

  // Deep links handed over by a later launch.
  virtual void on_deep_links(std::function<void(const std::vector<std::string>&)> handler) = 0;
  virtual const std::vector<std::string>& launch_urls() const = 0;
  // WebKitWebDriver drives this process (desktop end-to-end tests).
  virtual bool under_automation() const = 0;

  virtual WindowControl& windows() = 0;
  virtual SystemOpener& opener() = 0;
};

class Plugin {
 public:
  virtual ~Plugin() = default;
  virtual std::string_view name() const = 0;
  // Registers the plugin's commands; runs once on the main thread before the window opens.
  virtual void attach(channel::Router& router, HostServices& host) = 0;
};

}  // namespace vexa::host::plugins
