#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>

#include "app/context.hpp"
#include "app/launch_options.hpp"
#include "platform/linux/main_window.hpp"
#include "platform/linux/scheme_handler.hpp"

namespace vexa::host::platform {

// The Linux application shell: one GtkApplication (single instance over D-Bus), one web context serving the
// embedded client, one main window.
class Shell {
 public:
  Shell(const app::AppContext& context, app::LaunchOptions options, bool automation);
  ~Shell();
  Shell(const Shell&) = delete;
  Shell& operator=(const Shell&) = delete;

  int run(int argc, char** argv);

 private:
  static int on_command_line(GApplication* app, GApplicationCommandLine* line, gpointer self);
  static void on_automation_started(WebKitWebContext* context, WebKitAutomationSession* session,
                                    gpointer self);
  static WebKitWebView* on_create_automation_view(WebKitAutomationSession* session, gpointer self);
  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self);

  void start_primary();
  void create_web_context();

  const app::AppContext& context_;
  app::LaunchOptions options_;
  bool automation_;
  GtkApplication* app_ = nullptr;
  WebKitWebContext* web_context_ = nullptr;
  WebKitUserContentManager* content_ = nullptr;
  SchemeHandler scheme_;
  std::unique_ptr<MainWindow> window_;
  bool painted_logged_ = false;
};

}  // namespace vexa::host::platform
