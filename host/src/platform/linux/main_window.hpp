#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <optional>

#include "platform/linux/rendering_path.hpp"

namespace vexa::host::platform {

// The single window "main": a web view filling the whole window, the page drawing its own title strip, and
// the window's standard buttons (with the application menu) laid over the strip's right end.
class MainWindow {
 public:
  MainWindow(GtkApplication* app, WebKitWebContext* context, WebKitUserContentManager* content,
             GMenuModel* menu, RenderingPath rendering, bool controlled_by_automation, bool developer_tools);
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  GtkWindow* window() const { return window_; }
  WebKitWebView* view() const { return view_; }

  void load_start_page();
  void present();

  // The page's last primary-button press, which a drag or resize started by the page continues.
  struct Press {
    guint button;
    int x_root;
    int y_root;
    guint32 time;
  };
  std::optional<Press> last_press() const { return last_press_; }

 private:
  static gboolean on_button_press(GtkWidget* widget, GdkEventButton* event, gpointer self);
  static gboolean on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer self);

  GtkWindow* window_;
  WebKitWebView* view_;
  std::optional<Press> last_press_;
};

}  // namespace vexa::host::platform
