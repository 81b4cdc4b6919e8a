/*
 * Declares the Linux Shell, which owns every GTK and WebKit object of the host and wires them
 * together in its start-up callbacks.
 */
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <optional>
#include <string>

#include "app/builder.hpp"
#include "app/context.hpp"
#include "app/host_runtime.hpp"
#include "app/shell.hpp"
#include "platform/linux/app_menu.hpp"
#include "platform/linux/channel_binding.hpp"
#include "platform/linux/desktop_notifications.hpp"
#include "platform/linux/gl_environment.hpp"
#include "platform/linux/main_window.hpp"
#include "platform/linux/rendering_path.hpp"
#include "platform/linux/scheme_handler.hpp"
#include "platform/linux/system_opener.hpp"
#include "platform/linux/window_controller.hpp"

namespace vexa::host::platform {

// The Linux application shell: one GtkApplication (single instance over D-Bus, later launches hand their deep
// links to this one), one web context serving the embedded client, one main window with the command channel.
class Shell : public app::Shell {
 public:
  Shell(const app::AppContext& context, app::Builder& builder, app::LaunchInfo launch);
  ~Shell() override;
  Shell(const Shell&) = delete;
  Shell& operator=(const Shell&) = delete;

  int run(int argc, char** argv) override;

 private:
  class Setup;
  static void on_startup(GApplication* app, gpointer self);
  static int on_command_line(GApplication* app, GApplicationCommandLine* line, gpointer self);
  static void on_shutdown(GApplication* app, gpointer self);
  static void on_automation_started(WebKitWebContext* context, WebKitAutomationSession* session,
                                    gpointer self);
  static WebKitWebView* on_create_automation_view(WebKitAutomationSession* session, gpointer self);
  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self);

  void start();
  void choose_rendering_path();
  void open_main_window();
  void on_menu_item(const menu::MenuItem& item);
  void fail(const std::string& message);

  // Held by reference: the application context and builder must outlive the Shell.
  const app::AppContext& context_;
  app::Builder& builder_;
  app::LaunchInfo launch_;
  bool automation_;
  // Stays no_compositing until choose_rendering_path runs at the start of run.
  RenderingPath rendering_ = RenderingPath::no_compositing;
  RenderingDecision rendering_decision_{RenderingPath::no_compositing, {}};
  // Set in run and restored in start, the first once the display is open and the second once the
  // web context has been created.
  ScopedEnvironment until_display_open_;
  ScopedEnvironment until_web_context_;
  bool failed_ = false;
  // Guards start against running twice.
  bool started_ = false;
  bool painted_logged_ = false;

  GtkApplication* app_ = nullptr;
  WebKitWebContext* web_context_ = nullptr;
  // Built from the context's file table and policy at construction, but registered on the web
  // context only in start.
  SchemeHandler scheme_;
  SystemOpener opener_;
  std::unique_ptr<app::HostRuntime> runtime_;
  std::unique_ptr<WindowController> windows_;
  std::unique_ptr<ChannelBinding> channel_;
  AppMenu menu_;
  std::unique_ptr<DesktopNotifications> notifications_;
  // Declared last, so it is destroyed first even without the destructor's explicit reset.
  std::unique_ptr<MainWindow> window_;
};

}  // namespace vexa::host::platform
