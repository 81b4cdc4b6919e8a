/*
 * Serves the page's window and webview commands on GTK for two kinds of windows: the main window,
 * reached through a MainWindow given after construction and always labelled "main", and secondary
 * web view windows kept in a map by label. Every command first resolves its label through find or
 * find_view, then calls GTK or WebKit directly. Sizes and positions go back as JSON in device
 * pixels, which are logical GTK values multiplied by the widget's or the monitor's scale factor.
 * Secondary views share the host's web context and rendering path but get their own content
 * manager, and a policy handler checks each of their navigations against the sign-in rules. A
 * secondary window leaves the map on its GTK destroy signal, found through the label stored on the
 * window, however it was closed.
 */
#include "platform/linux/window_controller.hpp"

#include <cstdio>

#include "platform/linux/web_view_tuning.hpp"

namespace vexa::host::platform {

namespace {

Json size_json(int width, int height) { return {{"width", width}, {"height", height}}; }
Json position_json(int x, int y) { return {{"x", x}, {"y", y}}; }

// A null monitor becomes JSON null, so callers can pass a lookup that found nothing straight
// through. GDK geometry is in logical pixels and each value is multiplied by the monitor's integer
// scale: a 1920x1080 area at scale 2 reports 3840x2160, with its position doubled too. The name is
// the model string, or null when GDK has none.
Json monitor_json(GdkMonitor* monitor) {
  if (monitor == nullptr) return nullptr;
  GdkRectangle area;
  gdk_monitor_get_geometry(monitor, &area);
  const int scale = gdk_monitor_get_scale_factor(monitor);
  const char* model = gdk_monitor_get_model(monitor);
  return {{"name", model != nullptr ? Json(model) : Json(nullptr)},
          {"position", position_json(area.x * scale, area.y * scale)},
          {"size", size_json(area.width * scale, area.height * scale)},
          {"scaleFactor", scale}};
}

// A window that is not yet realized has no GdkWindow and reports an empty state, so is_minimized
// and is_fullscreen read false for it.
GdkWindowState state_of(GtkWindow* window) {
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window));
  return gdk != nullptr ? gdk_window_get_state(gdk) : static_cast<GdkWindowState>(0);
}

// Maps each of the eight resize edges one to one onto GDK's edges; the final return runs only for
// a value outside the enum and picks the south-east corner.
GdkWindowEdge gdk_edge(plugins::ResizeEdge edge) {
  switch (edge) {
    case plugins::ResizeEdge::north:
      return GDK_WINDOW_EDGE_NORTH;
    case plugins::ResizeEdge::south:
      return GDK_WINDOW_EDGE_SOUTH;
    case plugins::ResizeEdge::east:
      return GDK_WINDOW_EDGE_EAST;
    case plugins::ResizeEdge::west:
      return GDK_WINDOW_EDGE_WEST;
    case plugins::ResizeEdge::north_east:
      return GDK_WINDOW_EDGE_NORTH_EAST;
    case plugins::ResizeEdge::north_west:
      return GDK_WINDOW_EDGE_NORTH_WEST;
    case plugins::ResizeEdge::south_east:
      return GDK_WINDOW_EDGE_SOUTH_EAST;
    case plugins::ResizeEdge::south_west:
      return GDK_WINDOW_EDGE_SOUTH_WEST;
  }
  return GDK_WINDOW_EDGE_SOUTH_EAST;
}

}  // namespace

// Developer tools follow the deployment's development_build flag, and the sign-in navigation rules
// are worked out once here, for on_secondary_policy to read on every navigation.
WindowController::WindowController(WebKitWebContext* context, RenderingPath rendering, bool automation,
                                   const config::Deployment& deployment)
    : context_(context),
      rendering_(rendering),
      automation_(automation),
      developer_tools_(deployment.development_build),
      sign_in_(security::sign_in_navigation(deployment)) {}

// Handlers are disconnected before each destroy so that on_secondary_destroyed cannot erase from
// secondary_ while this loop is walking it. The main window is not destroyed here.
WindowController::~WindowController() {
  for (auto& [label, secondary] : secondary_) {
    g_signal_handlers_disconnect_by_data(secondary.window, this);
    gtk_widget_destroy(GTK_WIDGET(secondary.window));
  }
}

// "main" comes first, and only once set_main has given a window; secondary labels follow in the
// map's sorted order.
std::vector<std::string> WindowController::labels() const {
  std::vector<std::string> out;
  if (main_ != nullptr) out.emplace_back("main");
  for (const auto& [label, secondary] : secondary_) out.push_back(label);
  return out;
}

// "main" means the main window only while one is set; without it, "main" is looked up in the map
// like any other label. No match gives an error naming the label.
Result<GtkWindow*> WindowController::find(std::string_view label) const {
  if (label == "main" && main_ != nullptr) return main_->window();
  if (const auto found = secondary_.find(label); found != secondary_.end()) return found->second.window;
  return Error{"no window \"" + std::string(label) + "\""};
}

// The same lookup as find, but null rather than an error when nothing matches.
WebKitWebView* WindowController::find_view(std::string_view label) const {
  if (label == "main" && main_ != nullptr) return main_->view();
  if (const auto found = secondary_.find(label); found != secondary_.end()) return found->second.view;
  return nullptr;
}

// Display-wide queries are answered first and ignore the label, so they succeed even when it names
// no window; every query after them needs the label to resolve. An unknown query name ends in an
// error naming it.
Result<Json> WindowController::query(std::string_view label, std::string_view what, const Json& args) const {
  if (what == "get_all_windows") return Json(labels());
  GdkDisplay* display = gdk_display_get_default();
  if (what == "available_monitors") {
    Json out = Json::array();
    for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
      out.push_back(monitor_json(gdk_display_get_monitor(display, i)));
    }
    return out;
  }
  if (what == "primary_monitor") {
    GdkMonitor* primary = gdk_display_get_primary_monitor(display);
    // Falls back to monitor 0 when the display names no primary monitor.
    return monitor_json(primary != nullptr ? primary : gdk_display_get_monitor(display, 0));
  }
  if (what == "cursor_position") {
    int x = 0;
    int y = 0;
    GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
    // The pointer is read in root coordinates, in logical pixels; unlike the other positions it is
    // not multiplied by a scale.
    gdk_device_get_position(pointer, nullptr, &x, &y);
    return position_json(x, y);
  }
  if (what == "monitor_from_point") {
    // A missing, non-numeric or non-object argument counts as 0, so empty args ask for the monitor
    // at the origin.
    const auto coordinate = [&args](const char* name) {
      return args.is_object() && args.contains(name) && args[name].is_number() ? args[name].get<int>() : 0;
    };
    return monitor_json(gdk_display_get_monitor_at_point(display, coordinate("x"), coordinate("y")));
  }

  auto window = find(label);
  if (!window) return window.error();
  GtkWindow* w = *window;
  GtkWidget* widget = GTK_WIDGET(w);
  GdkWindow* gdk = gtk_widget_get_window(widget);
  const int scale = gtk_widget_get_scale_factor(widget);
  const GdkWindowState state = state_of(w);

  // An unrealized window has no GdkWindow and reports null as its monitor.
  if (what == "current_monitor") {
    return monitor_json(gdk != nullptr ? gdk_display_get_monitor_at_window(display, gdk) : nullptr);
  }
  if (what == "scale_factor") return Json(scale);
  if (what == "title") return Json(gtk_window_get_title(w) != nullptr ? gtk_window_get_title(w) : "");
  // The web view's allocation when the label has one, else the window's own; an 800x600 allocation
  // at scale 2 gives 1600x1200.
  if (what == "inner_size") {
    WebKitWebView* view = find_view(label);
    GtkAllocation area;
    gtk_widget_get_allocation(view != nullptr ? GTK_WIDGET(view) : widget, &area);
    return size_json(area.width * scale, area.height * scale);
  }
  // Frame extents include the window manager's decorations and give the outer size and position.
  // The inner position starts at the frame's corner and is replaced by the client area's origin
  // when a GdkWindow exists; without one, all three report zeros.
  if (what == "outer_size" || what == "outer_position" || what == "inner_position") {
    GdkRectangle frame{0, 0, 0, 0};
    if (gdk != nullptr) gdk_window_get_frame_extents(gdk, &frame);
    if (what == "outer_size") return size_json(frame.width * scale, frame.height * scale);
    if (what == "outer_position") return position_json(frame.x * scale, frame.y * scale);
    int x = frame.x;
    int y = frame.y;
    if (gdk != nullptr) gdk_window_get_origin(gdk, &x, &y);
    return position_json(x * scale, y * scale);
  }
  if (what == "is_maximized") return Json(gtk_window_is_maximized(w) != FALSE);
  if (what == "is_minimized") return Json((state & GDK_WINDOW_STATE_ICONIFIED) != 0);
  if (what == "is_fullscreen") return Json((state & GDK_WINDOW_STATE_FULLSCREEN) != 0);
  if (what == "is_focused") return Json(gtk_window_is_active(w) != FALSE);
  if (what == "is_visible") return Json(gtk_widget_get_visible(widget) != FALSE);
  if (what == "is_resizable") return Json(gtk_window_get_resizable(w) != FALSE);
  if (what == "is_decorated") return Json(gtk_window_get_decorated(w) != FALSE);
  if (what == "is_closable") return Json(gtk_window_get_deletable(w) != FALSE);
  if (what == "is_enabled") return Json(gtk_widget_get_sensitive(widget) != FALSE);
  // Both answer from resizability, the same value is_resizable reports.
  if (what == "is_maximizable" || what == "is_minimizable") return Json(gtk_window_get_resizable(w) != FALSE);
  // Only secondary windows record the flag they were created with; the main window always reads
  // false.
  if (what == "is_always_on_top") {
    const auto found = secondary_.find(label);
    return Json(found != secondary_.end() && found->second.always_on_top);
  }
  // Dark when GTK's prefer-dark setting is on, or when the theme name contains lowercase "dark",
  // as "Adwaita-dark" does; "Dark" with a capital would not match. The theme name comes back as an
  // owned copy, hence g_free.
  if (what == "theme") {
    gboolean dark = FALSE;
    gchar* theme = nullptr;
    g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &dark, "gtk-theme-name",
                 &theme, nullptr);
    const bool is_dark = dark || (theme != nullptr && g_strrstr(theme, "dark") != nullptr);
    g_free(theme);
    return Json(is_dark ? "dark" : "light");
  }
  return Error{"unknown window query \"" + std::string(what) + "\""};
}

// GTK needs the button, root coordinates and timestamp of a real press to begin a move. The main
// window's last recorded press is used whichever window the label names, so without a main window
// or before any press there is nothing to start from.
Status WindowController::start_dragging(std::string_view label) {
  auto window = find(label);
  if (!window) return window.error();
  const auto press = main_ != nullptr ? main_->last_press() : std::nullopt;
  if (!press) return Error{"no pointer press to start a drag from"};
  gtk_window_begin_move_drag(*window, static_cast<gint>(press->button), press->x_root, press->y_root,
                             press->time);
  return success();
}

// Begins the resize from the same recorded press as start_dragging, at the edge mapped through
// gdk_edge.
Status WindowController::start_resize_dragging(std::string_view label, plugins::ResizeEdge edge) {
  auto window = find(label);
  if (!window) return window.error();
  const auto press = main_ != nullptr ? main_->last_press() : std::nullopt;
  if (!press) return Error{"no pointer press to start a resize from"};
  gtk_window_begin_resize_drag(*window, gdk_edge(edge), static_cast<gint>(press->button), press->x_root,
                               press->y_root, press->time);
  return success();
}

Status WindowController::maximize(std::string_view label) {
  auto window = find(label);
  if (!window) return window.error();
  gtk_window_maximize(*window);
  return success();
}

Status WindowController::unmaximize(std::string_view label) {
  auto window = find(label);
  if (!window) return window.error();
  gtk_window_unmaximize(*window);
  return success();
}

Status WindowController::toggle_maximize(std::string_view label) {
  auto window = find(label);
  if (!window) return window.error();
  if (gtk_window_is_maximized(*window)) {
    gtk_window_unmaximize(*window);
  } else {
    gtk_window_maximize(*window);
  }
  return success();
}

Status WindowController::set_focus(std::string_view label) {
  auto window = find(label);
  if (!window) return window.error();
  // gtk_window_present shows and raises the window as well as giving it focus.
  gtk_window_present(*window);
  return success();
}

Status WindowController::close(std::string_view label) {
  auto window = find(label);
  if (!window) return window.error();
  // Acts as a click on the window's close button; for a secondary window, a destroy that follows
  // runs on_secondary_destroyed, which drops its map entry.
  gtk_window_close(*window);
  return success();
}

// A label already used by a secondary window is refused before any widget is built.
Status WindowController::create_webview_window(const plugins::WebviewWindowOptions& options) {
  if (secondary_.contains(options.label)) return Error{"a window \"" + options.label + "\" is already open"};
  GtkWindow* window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  gtk_window_set_title(window, options.title.c_str());
  gtk_window_set_default_size(window, options.width, options.height);
  gtk_window_set_resizable(window, options.resizable);
  gtk_window_set_keep_above(window, options.always_on_top);
  if (options.center) gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  // One flag covers both options: if either minimizable or maximizable is false, the window gets
  // the dialog type hint.
  if (!options.minimizable || !options.maximizable)
    gtk_window_set_type_hint(window, GDK_WINDOW_TYPE_HINT_DIALOG);
  // With a main window present, the new one is transient for it, so it stays tied to and above the
  // main window.
  if (main_ != nullptr) gtk_window_set_transient_for(window, main_->window());

  // Its own content manager: no command channel, no host scripts.
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  auto* view =
      WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_, "user-content-manager",
                                   content, "is-controlled-by-automation", automation_, nullptr));
  // The view holds its own reference to the content manager, so the local one is dropped once the
  // view exists.
  g_object_unref(content);
  // Script in this window cannot open windows by itself; on_secondary_policy also drops new-window
  // requests.
  webkit_settings_set_javascript_can_open_windows_automatically(webkit_web_view_get_settings(view), FALSE);
  apply_rendering_path(webkit_web_view_get_settings(view), rendering_);
  g_signal_connect(view, "decide-policy", G_CALLBACK(&WindowController::on_secondary_policy), this);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  // The label is stored on the window and freed with it, so the destroy handler can find the map
  // entry from the widget alone.
  g_object_set_data_full(G_OBJECT(window), "vexa-label", g_strdup(options.label.c_str()), g_free);
  g_signal_connect(window, "destroy", G_CALLBACK(&WindowController::on_secondary_destroyed), this);
  // Registered before the load starts, so find and find_view answer for the window while its page
  // loads.
  secondary_.emplace(options.label, Secondary{window, view, options.always_on_top});
  webkit_web_view_load_uri(view, options.url.c_str());
  gtk_widget_show_all(GTK_WIDGET(window));
  return success();
}

// Runs when a secondary window is destroyed by the user, by close or by GTK, but not from the
// destructor, which disconnects it first. Only the map entry is erased; GTK is already destroying
// the widgets.
void WindowController::on_secondary_destroyed(GtkWidget* widget, gpointer self) {
  const char* label = static_cast<const char*>(g_object_get_data(G_OBJECT(widget), "vexa-label"));
  if (label != nullptr) static_cast<WindowController*>(self)->secondary_.erase(std::string(label));
}

// The sign-in window stays on the provider's pages and the backend's callback; it opens no further windows.
gboolean WindowController::on_secondary_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                               WebKitPolicyDecisionType type, gpointer self) {
  // New-window requests are always dropped; TRUE tells WebKit the decision is handled.
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  // Responses and other decision types keep WebKit's default handling.
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  // A URI the sign-in rules accept goes ahead under the default decision.
  if (uri != nullptr &&
      security::sign_in_window_may_navigate(static_cast<WindowController*>(self)->sign_in_, uri)) {
    return FALSE;
  }
  // Anything else, including a request with no URI, is logged and ignored.
  std::fprintf(stderr,
               "vexa-terminal: the sign-in window's navigation away from the sign-in pages refused\n");
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

// Each window holds exactly one web view, so every webview is reported under its window's label.
Json WindowController::webviews() const {
  Json out = Json::array();
  for (const auto& label : labels()) out.push_back({{"label", label}, {"windowLabel", label}});
  return out;
}

// Hides or shows only the view inside the window; the window itself stays as it is.
Status WindowController::webview_set_visible(std::string_view label, bool visible) {
  WebKitWebView* view = find_view(label);
  if (view == nullptr) return Error{"no webview \"" + std::string(label) + "\""};
  gtk_widget_set_visible(GTK_WIDGET(view), visible);
  return success();
}

Status WindowController::webview_close(std::string_view label) {
  // The main webview is refused by its label; any other label closes its whole window, since each
  // secondary window holds one view.
  if (label == "main") return Error{"the main webview cannot be closed"};
  return close(label);
}

// The allocation is relative to the view's parent, in logical pixels scaled to device pixels. Any
// query other than webview_size returns the position, so an unknown name is not rejected.
Result<Json> WindowController::webview_query(std::string_view label, std::string_view what) const {
  WebKitWebView* view = find_view(label);
  if (view == nullptr) return Error{"no webview \"" + std::string(label) + "\""};
  GtkAllocation area;
  gtk_widget_get_allocation(GTK_WIDGET(view), &area);
  const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(view));
  if (what == "webview_size") return size_json(area.width * scale, area.height * scale);
  return position_json(area.x * scale, area.y * scale);
}

// Refused outright unless the deployment is a development build. The inspector has a web view of
// its own only while shown, so its presence decides whether this call closes or opens it.
Status WindowController::toggle_devtools(std::string_view label) {
  if (!developer_tools_) return Error{"developer tools are off in this build"};
  WebKitWebView* view = find_view(label);
  if (view == nullptr) return Error{"no webview \"" + std::string(label) + "\""};
  WebKitWebInspector* inspector = webkit_web_view_get_inspector(view);
  if (webkit_web_inspector_get_web_view(inspector) != nullptr) {
    webkit_web_inspector_close(inspector);
  } else {
    webkit_web_inspector_show(inspector);
  }
  return success();
}

}  // namespace vexa::host::platform
