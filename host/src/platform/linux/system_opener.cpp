#include "platform/linux/system_opener.hpp"

#include <gio/gio.h>

namespace vexa::host::platform {

Status SystemOpener::open_uri(const std::string& uri) {
  GAppLaunchContext* context = g_app_launch_context_new();
  for (const auto& setting : launch_environment_) {
    if (setting.value) {
      g_app_launch_context_setenv(context, setting.name.c_str(), setting.value->c_str());
    } else {
      g_app_launch_context_unsetenv(context, setting.name.c_str());
    }
  }
  GError* error = nullptr;
  const gboolean launched = g_app_info_launch_default_for_uri(uri.c_str(), context, &error);
  g_object_unref(context);
  if (!launched) {
    std::string message = "cannot open " + uri + ": " + (error != nullptr ? error->message : "no handler");
    if (error != nullptr) g_error_free(error);
    return Error{message};
  }
  return success();
}

}  // namespace vexa::host::platform
