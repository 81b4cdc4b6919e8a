#pragma once

#include <string>
#include <string_view>

#include "config/deployment.hpp"

namespace vexa::host::security {

// Where the main window may go: the host's own page (any path under its origin) and the empty documents
// frames start with. Everything else, a link the page did not hand to the opener, a dropped file, a frame
// with a name, a redirect, is refused. The window holds the command channel, so any other document in it
// would hold every granted native command.
bool main_window_may_navigate(std::string_view uri);

// The pages the sign-in window may show: the provider's sign-in pages and the backend's callback that ends
// the flow. The window has no command channel, but it is the host's own and sits above the main one, so a
// page that sends it elsewhere could pass for the product.
struct SignInNavigation {
  std::string provider_origin;
  // Under the provider's origin, only paths that start with this ("/" for a provider of its own).
  std::string provider_path_prefix;
  std::string callback_origin;
  std::string callback_path;
};

// From the deployment: its Apple authorization page, or, where none is configured, the backend's local
// stand-in sign-in pages ("/dev/sign-in/"); the callback is the backend's "/auth/apple/callback".
SignInNavigation sign_in_navigation(const config::Deployment& deployment);

bool sign_in_window_may_navigate(const SignInNavigation& allowed, std::string_view uri);

}  // namespace vexa::host::security
