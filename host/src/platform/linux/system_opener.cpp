/*
 * Hands a URI to the desktop's default handler through GIO and turns a launch failure into an
 * Error naming the URI and the reason.
 */
#include "platform/linux/system_opener.hpp"

#include <gio/gio.h>

namespace vexa::host::platform {

Status SystemOpener::open_uri(const std::string& uri) {
  GError* error = nullptr;
  if (!g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error)) {
    // "no handler" stands in when GIO fails without filling in an error.
    std::string message = "cannot open " + uri + ": " + (error != nullptr ? error->message : "no handler");
    if (error != nullptr) g_error_free(error);
    return Error{message};
  }
  return success();
}

}  // namespace vexa::host::platform
