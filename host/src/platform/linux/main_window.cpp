/*
 * Builds the main GTK window around a WebKit view, with the native title bar replaced by the
 * page's own strip and a small header bar of window buttons floated over the top-right corner. The
 * constructor configures the view and connects handlers that record the last primary press and
 * keep navigation on the host's page. load_start_page() and present() are separate calls, so the
 * caller chooses when the page loads and when the window appears.
 */
#include "platform/linux/main_window.hpp"

#include <cstdio>
#include <string>

#include "config/app_info.hpp"
#include "i18n/texts.hpp"
#include "platform/linux/web_view_tuning.hpp"
#include "security/navigation.hpp"

namespace vexa::host::platform {

namespace {

// Styles only header bars carrying the vexa-window-controls class: transparent and compact, to sit
// over the page's strip.
constexpr const char* kControlsCss = R"css(
headerbar.vexa-window-controls {
  background: transparent; border: none; box-shadow: none;
  min-height: 0; padding: 0 4px; margin: 0;
}
headerbar.vexa-window-controls button {
  min-height: 20px; min-width: 20px; padding: 2px; margin: 2px 1px;
}
)css";

// Returns a header bar used only for its window buttons and an optional menu button, sized to the
// strip height and pinned to the top-right.
GtkWidget* window_controls(int strip_height, GMenuModel* menu) {
  GtkWidget* bar = gtk_header_bar_new();
  gtk_header_bar_set_show_close_button(GTK_HEADER_BAR(bar), TRUE);
  // Nothing precedes the ':', so all three buttons sit at the end.
  gtk_header_bar_set_decoration_layout(GTK_HEADER_BAR(bar), ":minimize,maximize,close");
  gtk_header_bar_set_has_subtitle(GTK_HEADER_BAR(bar), FALSE);
  gtk_widget_set_halign(bar, GTK_ALIGN_END);
  gtk_widget_set_valign(bar, GTK_ALIGN_START);
  gtk_widget_set_size_request(bar, -1, strip_height);

  // The application menu, where Linux desktops without a global menu bar show it.
  if (menu != nullptr) {
    GtkWidget* button = gtk_menu_button_new();
    gtk_menu_button_set_menu_model(GTK_MENU_BUTTON(button), menu);
    gtk_menu_button_set_use_popover(GTK_MENU_BUTTON(button), TRUE);
    gtk_button_set_image(GTK_BUTTON(button),
                         gtk_image_new_from_icon_name("open-menu-symbolic", GTK_ICON_SIZE_MENU));
    gtk_button_set_relief(GTK_BUTTON(button), GTK_RELIEF_NONE);
    const std::string tooltip(i18n::text(i18n::Text::menu_button, i18n::system_language()));
    gtk_widget_set_tooltip_text(button, tooltip.c_str());
    gtk_header_bar_pack_end(GTK_HEADER_BAR(bar), button);
  }

  GtkStyleContext* style = gtk_widget_get_style_context(bar);
  gtk_style_context_add_class(style, "vexa-window-controls");
  GtkCssProvider* css = gtk_css_provider_new();
  gtk_css_provider_load_from_data(css, kControlsCss, -1, nullptr);
  // The screen keeps its own reference to the provider, so the local one is dropped right away.
  gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(css),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(css);
  return bar;
}

}  // namespace

MainWindow::MainWindow(GtkApplication* app, WebKitWebContext* context, WebKitUserContentManager* content,
                       GMenuModel* menu, RenderingPath rendering, bool controlled_by_automation,
                       bool developer_tools) {
  const auto& cfg = config::kMainWindow;
  // The menu bar GTK would draw from the application's menu is turned off; the menu reaches the
  // user through the header bar's button.
  window_ = GTK_WINDOW(gtk_application_window_new(app));
  gtk_application_window_set_show_menubar(GTK_APPLICATION_WINDOW(window_), FALSE);
  const std::string title(cfg.title);
  gtk_window_set_title(window_, title.c_str());
  gtk_window_set_default_size(window_, cfg.width, cfg.height);

  // An empty title bar widget turns the native title bar off: the page's own strip takes its place.
  gtk_window_set_titlebar(window_, gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0));

  // Built with g_object_new because the context, content manager and automation flag are
  // construct-only properties of the view.
  view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager",
                                       content, "is-controlled-by-automation", controlled_by_automation,
                                       nullptr));
  WebKitSettings* settings = webkit_web_view_get_settings(view_);
  webkit_settings_set_enable_developer_extras(settings, developer_tools);
  // Scripts cannot open windows on their own, and on_decide_policy also ignores every new-window
  // request.
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  apply_rendering_path(settings, rendering);
  switch_off_unused_features(settings);
  g_signal_connect(view_, "button-press-event", G_CALLBACK(&MainWindow::on_button_press), this);
  g_signal_connect(view_, "decide-policy", G_CALLBACK(&MainWindow::on_decide_policy), this);

  // The minimum is the page's (inner) size: the window cannot shrink below what its content asks for.
  gtk_widget_set_size_request(GTK_WIDGET(view_), cfg.min_width, cfg.min_height);

  // The overlay floats the controls over the view instead of giving them a row of their own; their
  // align settings place them in the corner.
  GtkWidget* overlay = gtk_overlay_new();
  gtk_container_add(GTK_CONTAINER(overlay), GTK_WIDGET(view_));
  GtkWidget* controls = window_controls(cfg.title_strip_height, menu);
  gtk_overlay_add_overlay(GTK_OVERLAY(overlay), controls);
  gtk_container_add(GTK_CONTAINER(window_), overlay);
  // The child widgets are shown but not the window itself; present() does that.
  gtk_widget_show(GTK_WIDGET(view_));
  gtk_widget_show_all(controls);
  gtk_widget_show(overlay);
}

void MainWindow::load_start_page() {
  const std::string start(config::kStartPage);
  webkit_web_view_load_uri(view_, start.c_str());
}

void MainWindow::present() { gtk_window_present(window_); }

// Records only single presses of the primary button, in root coordinates with the event time;
// double presses and other buttons leave last_press_ as it was. FALSE lets the page still receive
// the press.
gboolean MainWindow::on_button_press(GtkWidget*, GdkEventButton* event, gpointer self) {
  if (event->type == GDK_BUTTON_PRESS && event->button == GDK_BUTTON_PRIMARY) {
    static_cast<MainWindow*>(self)->last_press_ =
        Press{event->button, static_cast<int>(event->x_root), static_cast<int>(event->y_root), event->time};
  }
  return FALSE;
}

// The main window shows the host's own page and nothing else: no navigation elsewhere (a dropped file, a
// link without the external-link handling) and no new windows; external links go to the system's browser.
gboolean MainWindow::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                      WebKitPolicyDecisionType type, gpointer) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  // Response decisions and any other kind are left to WebKit.
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  // Only a URI that security::main_window_may_navigate accepts goes ahead; a null URI is refused
  // and logged.
  if (uri != nullptr && security::main_window_may_navigate(uri)) return FALSE;
  std::fprintf(stderr, "vexa-terminal: navigation away from the application refused\n");
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

}  // namespace vexa::host::platform
