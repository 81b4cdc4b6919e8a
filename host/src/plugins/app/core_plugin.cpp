/*
 * Registers the shell's own commands on the router: constant application facts, event listening
 * and emitting, directory lookup and closing resource ids. Each handler reads JSON args and
 * answers once through its reply, resolving on success or rejecting with the error's message. The
 * handlers hold HostServices by reference, so it has to outlive the router's use of them.
 */
#include "plugins/app/core_plugin.hpp"

#include <glib.h>

#include "channel/args.hpp"
#include "config/app_info.hpp"

namespace vexa::host::plugins::app {

namespace {

// Folders the page may ask for by name.
Result<std::string> resolve_directory(const HostServices& host, const Json& args) {
  // The directory may come as a name or as an integer turned into its decimal text; no integer's
  // text matches a known name, so numbers always end in the error. Anything else becomes the empty
  // name.
  const Json& directory = channel::member(args, "directory");
  const std::string name = directory.is_string()           ? directory.get<std::string>()
                           : directory.is_number_integer() ? std::to_string(directory.get<int>())
                                                           : "";
  // Both data names, in either case style, map to the same host data folder.
  if (name == "AppData" || name == "AppLocalData" || name == "appData" || name == "appLocalData") {
    return host.data_dir().string();
  }
  if (name == "AppCache" || name == "appCache") {
    const char* cache = g_get_user_cache_dir();
    // The user's cache directory joined to the executable's name with a slash.
    return std::string(cache) + "/" + std::string(config::kExecutableName);
  }
  if (name == "Home" || name == "home") return std::string(g_get_home_dir());
  // When GLib knows no download folder, the request falls through to the unknown-directory error.
  if (name == "Download" || name == "download") {
    const char* downloads = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
    if (downloads != nullptr) return std::string(downloads);
  }
  return Error{"unknown directory \"" + name + "\""};
}

}  // namespace

void CorePlugin::attach(channel::Router& router, HostServices& host) {
  // Wraps a value captured at attach time in a handler that ignores its args; shell_version is
  // read once here, not on each call.
  const auto constant = [](const Json& value) {
    return [value](const Json&, const channel::Reply& reply) { reply.resolve(value); };
  };
  router.add("app", "version", constant(std::string(config::kVersion)));
  router.add("app", "name", constant(std::string(config::kProductName)));
  router.add("app", "identifier", constant(std::string(config::kIdentifier)));
  router.add("app", "bundle_type", constant(nullptr));
  router.add("app", "shell_version", constant(host.shell_version()));
  // Lifecycle listeners of the page: the host sends no lifecycle events on this platform, so there is
  // nothing to register beyond accepting the call.
  router.add("app", "register_listener", constant(nullptr));
  router.add("app", "remove_listener", constant(nullptr));

  // Listeners are registered for the main window only, whatever window the page is in.
  router.add("event", "listen", [&host](const Json& args, const channel::Reply& reply) {
    auto event = channel::string_arg(args, "event");
    if (!event) return reply.reject(event.error().message);
    if (auto listened = host.events().listen("main", *event); !listened) {
      return reply.reject(listened.error().message);
    }
    reply.resolve(nullptr);
  });
  // Unlisten has no failure path; an event that was never listened to still resolves.
  router.add("event", "unlisten", [&host](const Json& args, const channel::Reply& reply) {
    auto event = channel::string_arg(args, "event");
    if (!event) return reply.reject(event.error().message);
    host.events().unlisten("main", *event);
    reply.resolve(nullptr);
  });
  router.add("event", "emit", [&host](const Json& args, const channel::Reply& reply) {
    auto event = channel::string_arg(args, "event");
    if (!event) return reply.reject(event.error().message);
    // The name is checked here before emitting, while listen and unlisten pass it on unchecked.
    if (!channel::valid_event_name(*event)) return reply.reject("invalid event name \"" + *event + "\"");
    host.events().emit(*event, channel::member(args, "payload"));
    reply.resolve(nullptr);
  });
  router.add("event", "emit_to", [&host](const Json& args, const channel::Reply& reply) {
    auto event = channel::string_arg(args, "event");
    if (!event) return reply.reject(event.error().message);
    if (!channel::valid_event_name(*event)) return reply.reject("invalid event name \"" + *event + "\"");
    const Json& target = channel::member(args, "target");
    // A label string or an object with a string label; anything else, such as {"label": 3}, sends
    // to "main".
    const std::string window = target.is_string() ? target.get<std::string>()
                               : target.is_object() && target.contains("label") && target["label"].is_string()
                                   ? target["label"].get<std::string>()
                                   : "main";
    host.events().emit_to(window, *event, channel::member(args, "payload"));
    reply.resolve(nullptr);
  });

  router.add("path", "resolve_directory", [&host](const Json& args, const channel::Reply& reply) {
    auto directory = resolve_directory(host, args);
    if (!directory) return reply.reject(directory.error().message);
    reply.resolve(*directory);
  });

  router.add("resources", "close", [&host](const Json& args, const channel::Reply& reply) {
    auto rid = channel::rid_arg(args);
    if (!rid) return reply.reject(rid.error().message);
    // An id that closes nothing is rejected with that id in the message.
    if (!host.resources().close(*rid))
      return reply.reject("resource id " + std::to_string(*rid) + " is invalid");
    reply.resolve(nullptr);
  });
}

}  // namespace vexa::host::plugins::app
