/*
 * Registers the "window" and "webview" channel commands and forwards each one to the host's
 * WindowControl. The read-only queries in kQueries pass their label and arguments straight
 * through. Actions pick a window by the optional "label" argument, which defaults to "main"; close
 * and set_focus only accept labels that page_may_target allows, and creating a window is limited
 * the same way. create_webview_window validates its options first, including that the starting URL
 * lies within the sign-in navigation scope.
 */
#include "plugins/window/window_plugin.hpp"

#include <array>

#include "channel/args.hpp"
#include "security/navigation.hpp"

namespace vexa::host::plugins::window {

namespace {

// One handler is registered for each name, and is_window_query answers from this same list, so
// adding a name here both routes it and classifies it; the array size has to match the number of
// names.
constexpr std::array<std::string_view, 25> kQueries{"available_monitors",
                                                    "current_monitor",
                                                    "cursor_position",
                                                    "get_all_windows",
                                                    "inner_position",
                                                    "inner_size",
                                                    "is_always_on_top",
                                                    "is_closable",
                                                    "is_decorated",
                                                    "is_enabled",
                                                    "is_focused",
                                                    "is_fullscreen",
                                                    "is_maximizable",
                                                    "is_maximized",
                                                    "is_minimizable",
                                                    "is_minimized",
                                                    "is_resizable",
                                                    "is_visible",
                                                    "monitor_from_point",
                                                    "outer_position",
                                                    "outer_size",
                                                    "primary_monitor",
                                                    "scale_factor",
                                                    "theme",
                                                    "title"};

// A missing label selects the main window.
std::string label_of(const Json& args) {
  return channel::optional_string_arg(args, "label").value_or("main");
}

Result<WebviewWindowOptions> parse_options(const Json& options, const config::Deployment& deployment) {
  if (!options.is_object()) return Error{"options must be an object"};
  WebviewWindowOptions out;
  // An option of the wrong type counts as absent and falls back the same way as a missing one.
  const auto text = [&options](const char* name) -> std::optional<std::string> {
    const auto found = options.find(name);
    if (found == options.end() || !found->is_string()) return std::nullopt;
    return found->get<std::string>();
  };
  const auto flag = [&options](const char* name, bool fallback) {
    const auto found = options.find(name);
    return found != options.end() && found->is_boolean() ? found->get<bool>() : fallback;
  };
  // Numbers outside 100..10000, and values that are not numbers, keep the default; fractions are
  // truncated, so 640.9 gives 640.
  const auto number = [&options](const char* name, int fallback) {
    const auto found = options.find(name);
    if (found == options.end() || !found->is_number()) return fallback;
    const double value = found->get<double>();
    return value >= 100 && value <= 10000 ? static_cast<int>(value) : fallback;
  };
  out.label = text("label").value_or("");
  // Only "apple-signin" gets through: page_may_target allows "main" and "apple-signin", and "main"
  // is excluded here.
  if (out.label.empty() || out.label == "main" || !page_may_target(out.label)) {
    return Error{"a new window needs its own label (\"apple-signin\")"};
  }
  out.url = text("url").value_or("");
  // The sign-in window opens on the provider's sign-in page, and its navigation stays there.
  if (!security::sign_in_window_may_navigate(security::sign_in_navigation(deployment), out.url)) {
    return Error{"url not allowed on the configured scope: " + out.url};
  }
  out.title = text("title").value_or("");
  // Width and height fall back to whatever WebviewWindowOptions starts with.
  out.width = number("width", out.width);
  out.height = number("height", out.height);
  out.center = flag("center", true);
  out.resizable = flag("resizable", true);
  out.minimizable = flag("minimizable", true);
  out.maximizable = flag("maximizable", true);
  out.always_on_top = flag("alwaysOnTop", false);
  return out;
}

}  // namespace

std::optional<ResizeEdge> parse_resize_edge(std::string_view text) {
  struct Name {
    std::string_view text;
    ResizeEdge edge;
  };
  // Names match exactly and case-sensitively; any other text yields nullopt.
  constexpr std::array<Name, 8> kNames{{{"North", ResizeEdge::north},
                                        {"South", ResizeEdge::south},
                                        {"East", ResizeEdge::east},
                                        {"West", ResizeEdge::west},
                                        {"NorthEast", ResizeEdge::north_east},
                                        {"NorthWest", ResizeEdge::north_west},
                                        {"SouthEast", ResizeEdge::south_east},
                                        {"SouthWest", ResizeEdge::south_west}}};
  for (const auto& name : kNames) {
    if (name.text == text) return name.edge;
  }
  return std::nullopt;
}

bool is_window_query(std::string_view command) {
  for (const auto query : kQueries) {
    if (query == command) return true;
  }
  return false;
}

bool page_may_target(std::string_view label) { return label == "main" || label == "apple-signin"; }

void WindowPlugin::attach(channel::Router& router, HostServices& host) {
  for (const auto query : kQueries) {
    // query views a string literal held in the constexpr array, so the copy captured here stays
    // valid for as long as the handler exists.
    router.add("window", query, [&host, query](const Json& args, const channel::Reply& reply) {
      auto answer = host.windows().query(label_of(args), query, args);
      if (!answer) return reply.reject(answer.error().message);
      reply.resolve(*answer);
    });
  }

  using Action = Status (WindowControl::*)(std::string_view);
  // Builds a handler for a WindowControl member that takes only a label. Limited handlers refuse
  // labels the page may not target before any window is touched; the dragging and maximize
  // handlers pass every label on to WindowControl.
  const auto act = [&host](Action action, bool limited) {
    return [&host, action, limited](const Json& args, const channel::Reply& reply) {
      const std::string label = label_of(args);
      if (limited && !page_may_target(label)) return reply.reject("no window \"" + label + "\" for the page");
      if (auto done = (host.windows().*action)(label); !done) return reply.reject(done.error().message);
      reply.resolve(nullptr);
    };
  };
  router.add("window", "start_dragging", act(&WindowControl::start_dragging, false));
  router.add("window", "maximize", act(&WindowControl::maximize, false));
  router.add("window", "unmaximize", act(&WindowControl::unmaximize, false));
  router.add("window", "internal_toggle_maximize", act(&WindowControl::toggle_maximize, false));
  router.add("window", "set_focus", act(&WindowControl::set_focus, true));
  router.add("window", "close", act(&WindowControl::close, true));
  router.add("window", "start_resize_dragging", [&host](const Json& args, const channel::Reply& reply) {
    // A missing value becomes "", which matches no edge and is refused.
    const auto edge = parse_resize_edge(channel::optional_string_arg(args, "value").value_or(""));
    if (!edge) return reply.reject("unknown resize direction");
    if (auto done = host.windows().start_resize_dragging(label_of(args), *edge); !done) {
      return reply.reject(done.error().message);
    }
    reply.resolve(nullptr);
  });

  router.add("webview", "create_webview_window", [&host](const Json& args, const channel::Reply& reply) {
    // Options are validated before create_webview_window is called, so a rejected option creates
    // nothing.
    auto options = parse_options(channel::member(args, "options"), host.deployment());
    if (!options) return reply.reject(options.error().message);
    if (auto created = host.windows().create_webview_window(*options); !created) {
      return reply.reject(created.error().message);
    }
    reply.resolve(nullptr);
  });
  router.add("webview", "get_all_webviews",
             [&host](const Json&, const channel::Reply& reply) { reply.resolve(host.windows().webviews()); });
  // Generic over the callable, so each webview command can adapt a WindowControl call of its own
  // shape, such as one that also passes a visibility flag, to a handler that takes only a label.
  const auto webview_action = [&host](auto action) {
    return [&host, action](const Json& args, const channel::Reply& reply) {
      if (auto done = action(host.windows(), label_of(args)); !done)
        return reply.reject(done.error().message);
      reply.resolve(nullptr);
    };
  };
  router.add("webview", "webview_close", webview_action([](WindowControl& w, const std::string& label) {
               return w.webview_close(label);
             }));
  router.add("webview", "webview_hide", webview_action([](WindowControl& w, const std::string& label) {
               return w.webview_set_visible(label, false);
             }));
  router.add("webview", "webview_show", webview_action([](WindowControl& w, const std::string& label) {
               return w.webview_set_visible(label, true);
             }));
  router.add(
      "webview", "internal_toggle_devtools",
      webview_action([](WindowControl& w, const std::string& label) { return w.toggle_devtools(label); }));
  // The two literals have static storage, so the view captured in each handler stays valid.
  for (const std::string_view what : {"webview_position", "webview_size"}) {
    router.add("webview", what, [&host, what](const Json& args, const channel::Reply& reply) {
      auto answer = host.windows().webview_query(label_of(args), what);
      if (!answer) return reply.reject(answer.error().message);
      reply.resolve(*answer);
    });
  }
}

}  // namespace vexa::host::plugins::window
