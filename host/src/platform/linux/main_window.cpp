#include "platform/linux/main_window.hpp"

#include <string>

#include "config/app_info.hpp"

namespace vexa::host::platform {

namespace {

constexpr const char* kControlsCss = R"css(
headerbar.vexa-window-controls {
  background: transparent; border: none; box-shadow: none;
  min-height: 0; padding: 0 4px; margin: 0;
}
headerbar.vexa-window-controls button.titlebutton {
  min-height: 20px; min-width: 20px; padding: 2px; margin: 2px 1px;
}
)css";

GtkWidget* window_controls(int strip_height) {
  GtkWidget* bar = gtk_header_bar_new();
  gtk_header_bar_set_show_close_button(GTK_HEADER_BAR(bar), TRUE);
  gtk_header_bar_set_decoration_layout(GTK_HEADER_BAR(bar), ":minimize,maximize,close");
  gtk_header_bar_set_has_subtitle(GTK_HEADER_BAR(bar), FALSE);
  gtk_widget_set_halign(bar, GTK_ALIGN_END);
  gtk_widget_set_valign(bar, GTK_ALIGN_START);
  gtk_widget_set_size_request(bar, -1, strip_height);

  GtkStyleContext* style = gtk_widget_get_style_context(bar);
  gtk_style_context_add_class(style, "vexa-window-controls");
  GtkCssProvider* css = gtk_css_provider_new();
  gtk_css_provider_load_from_data(css, kControlsCss, -1, nullptr);
  gtk_style_context_add_provider(style, GTK_STYLE_PROVIDER(css), GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(css);
  return bar;
}

}  // namespace

MainWindow::MainWindow(GtkApplication* app, WebKitWebContext* context, WebKitUserContentManager* content,
                       bool controlled_by_automation, bool developer_tools) {
  const auto& cfg = config::kMainWindow;
  window_ = GTK_WINDOW(gtk_application_window_new(app));
  const std::string title(cfg.title);
  gtk_window_set_title(window_, title.c_str());
  gtk_window_set_default_size(window_, cfg.width, cfg.height);

  // An empty title bar widget turns the native title bar off: the page's own strip takes its place.
  gtk_window_set_titlebar(window_, gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0));

  view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager",
                                       content, "is-controlled-by-automation", controlled_by_automation,
                                       nullptr));
  WebKitSettings* settings = webkit_web_view_get_settings(view_);
  webkit_settings_set_enable_developer_extras(settings, developer_tools);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);

  // The minimum is the page's (inner) size: the window cannot shrink below what its content asks for.
  gtk_widget_set_size_request(GTK_WIDGET(view_), cfg.min_width, cfg.min_height);

  GtkWidget* overlay = gtk_overlay_new();
  gtk_container_add(GTK_CONTAINER(overlay), GTK_WIDGET(view_));
  GtkWidget* controls = window_controls(cfg.title_strip_height);
  gtk_overlay_add_overlay(GTK_OVERLAY(overlay), controls);
  gtk_container_add(GTK_CONTAINER(window_), overlay);
  gtk_widget_show(GTK_WIDGET(view_));
  gtk_widget_show_all(controls);
  gtk_widget_show(overlay);
}

void MainWindow::load_start_page() {
  const std::string start(config::kStartPage);
  webkit_web_view_load_uri(view_, start.c_str());
}

void MainWindow::present() { gtk_window_present(window_); }

}  // namespace vexa::host::platform
