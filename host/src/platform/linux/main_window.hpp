#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace vexa::host::platform {

// The single window "main": a web view filling the whole window, the page drawing its own title strip, and
// the window's standard buttons laid over the strip's right end.
class MainWindow {
 public:
  MainWindow(GtkApplication* app, WebKitWebContext* context, WebKitUserContentManager* content,
             bool controlled_by_automation, bool developer_tools);
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  GtkWindow* window() const { return window_; }
  WebKitWebView* view() const { return view_; }

  void load_start_page();
  void present();

 private:
  GtkWindow* window_;
  WebKitWebView* view_;
};

}  // namespace vexa::host::platform
