/*
 * Keeps two sets, allowed window labels and allowed "group|name" command keys, and allows a
 * command only when the window and the key are both present; main_window_capability builds the
 * grant for the window "main" alone.
 */
#include "channel/capability.hpp"

#include <initializer_list>
#include <utility>

namespace vexa::host::channel {

Capability::Capability(std::set<std::string> windows, std::set<std::string> commands)
    : windows_(std::move(windows)), commands_(std::move(commands)) {}

bool Capability::allows(std::string_view window, std::string_view command_key) const {
  // Both lookups must succeed; for example "http|fetch" from "main" passes, while the same key
  // from any other window fails.
  return windows_.contains(std::string(window)) && commands_.contains(std::string(command_key));
}

Capability main_window_capability() {
  std::set<std::string> commands;
  // Each name becomes group + "|" + name, so "store" and "get" give "store|get"; a name granted
  // twice appears once in the set.
  const auto grant = [&commands](std::string_view group, std::initializer_list<std::string_view> names) {
    for (const auto name : names) commands.insert(std::string(group) + "|" + std::string(name));
  };
  grant("app", {"version", "name", "identifier", "bundle_type", "register_listener", "remove_listener",
                "shell_version"});
  grant("event", {"listen", "unlisten", "emit", "emit_to"});
  grant("window",
        {"available_monitors", "current_monitor", "cursor_position", "get_all_windows", "inner_position",
         "inner_size", "is_always_on_top", "is_closable", "is_decorated", "is_enabled", "is_focused",
         "is_fullscreen", "is_maximizable", "is_maximized", "is_minimizable", "is_minimized", "is_resizable",
         "is_visible", "monitor_from_point", "outer_position", "outer_size", "primary_monitor",
         "scale_factor", "theme", "title", "internal_toggle_maximize", "start_dragging",
         "start_resize_dragging", "maximize", "unmaximize",
         // Focusing the window on a deep link and closing the sign-in window; both act only on
         // the host's own windows.
         "set_focus", "close"});
  grant("webview", {"create_webview_window", "get_all_webviews", "internal_toggle_devtools", "webview_close",
                    "webview_hide", "webview_position", "webview_show", "webview_size"});
  // The default sets of the remaining groups: the page builds no menus, images or tray icons on this
  // platform, so theirs are empty.
  grant("path", {"resolve_directory"});
  grant("resources", {"close"});
  grant("store", {"load", "get_store", "get", "set", "has", "delete", "clear", "reset", "keys", "values",
                  "entries", "length", "reload", "save"});
  grant("opener", {"open_url", "reveal_item_in_dir"});
  grant("http", {"fetch", "fetch_send", "fetch_read_body", "fetch_cancel", "fetch_cancel_body"});
  grant("process", {"restart"});
  grant("updater", {"check", "download", "install", "download_and_install"});
  grant("deep-link", {"get_current"});
  grant("apple-signin", {"is_supported", "sign_in"});
  // Only the window labelled "main" gets these commands, and any key not granted above is refused.
  return Capability({"main"}, std::move(commands));
}

}  // namespace vexa::host::channel
