/*
 * The GTK side of the host's window control: it borrows the web context and main window and owns
 * the secondary windows it creates. The main window is attached after construction through
 * set_main, so every command has to cope with its absence until then.
 */
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <map>
#include <string>

#include "platform/linux/main_window.hpp"
#include "platform/linux/rendering_path.hpp"
#include "plugins/host_services.hpp"
#include "security/navigation.hpp"

namespace vexa::host::platform {

// The window commands on GTK: the main window and the secondary web view windows (no command channel).
class WindowController : public plugins::WindowControl {
 public:
  // Every secondary view is created in context, gets rendering applied to its settings and gets
  // automation as its is-controlled-by-automation flag.
  WindowController(WebKitWebContext* context, RenderingPath rendering, bool automation,
                   const config::Deployment& deployment);
  ~WindowController() override;
  WindowController(const WindowController&) = delete;
  WindowController& operator=(const WindowController&) = delete;

  // Borrowed: the destructor leaves it alone. Until it is set, "main" resolves to nothing and
  // drags have no press to start from.
  void set_main(MainWindow* main) { main_ = main; }

  std::vector<std::string> labels() const override;
  Result<Json> query(std::string_view label, std::string_view what, const Json& args) const override;
  Status start_dragging(std::string_view label) override;
  Status start_resize_dragging(std::string_view label, plugins::ResizeEdge edge) override;
  Status maximize(std::string_view label) override;
  Status unmaximize(std::string_view label) override;
  Status toggle_maximize(std::string_view label) override;
  Status set_focus(std::string_view label) override;
  Status close(std::string_view label) override;

  Status create_webview_window(const plugins::WebviewWindowOptions& options) override;
  Json webviews() const override;
  Status webview_set_visible(std::string_view label, bool visible) override;
  Status webview_close(std::string_view label) override;
  Result<Json> webview_query(std::string_view label, std::string_view what) const override;
  Status toggle_devtools(std::string_view label) override;

 private:
  // Pointers into GTK's widget tree, where the window contains the view; the entry is erased when
  // the window is destroyed. always_on_top keeps the creation option, since is_always_on_top
  // reports it.
  struct Secondary {
    GtkWindow* window;
    WebKitWebView* view;
    bool always_on_top;
  };
  Result<GtkWindow*> find(std::string_view label) const;
  WebKitWebView* find_view(std::string_view label) const;
  static void on_secondary_destroyed(GtkWidget* widget, gpointer self);
  static gboolean on_secondary_policy(WebKitWebView* view, WebKitPolicyDecision* decision,
                                      WebKitPolicyDecisionType type, gpointer self);

  WebKitWebContext* context_;
  RenderingPath rendering_;
  bool automation_;
  bool developer_tools_;
  security::SignInNavigation sign_in_;
  MainWindow* main_ = nullptr;
  // The transparent comparator lets string_view labels be looked up without building a
  // std::string.
  std::map<std::string, Secondary, std::less<>> secondary_;
};

}  // namespace vexa::host::platform
