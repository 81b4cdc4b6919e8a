#include "security/navigation.hpp"

#include "config/app_info.hpp"
#include "security/url.hpp"

namespace vexa::host::security {

namespace {

// The documents a new frame or window starts with; they hold nothing and load nothing.
bool empty_document(std::string_view uri) { return uri == "about:blank" || uri == "about:srcdoc"; }

constexpr std::string_view kLocalSignInPrefix = "/dev/sign-in/";
constexpr std::string_view kAppleCallback = "/auth/apple/callback";

}  // namespace

bool main_window_may_navigate(std::string_view uri) {
  if (empty_document(uri)) return true;
  const auto url = parse_url(uri);
  return url && url->scheme == config::kAppScheme && url->has_authority && !url->has_userinfo &&
         !url->explicit_port && url->origin() == config::kAppOrigin;
}

SignInNavigation sign_in_navigation(const config::Deployment& deployment) {
  const auto backend = parse_url(deployment.backend_url);
  const std::string backend_origin = backend ? backend->origin() : std::string();
  const auto provider = parse_url(deployment.apple_authorize_url);
  if (provider && provider->has_authority && !provider->has_userinfo &&
      provider->origin() != backend_origin) {
    return SignInNavigation{provider->origin(), "/", backend_origin, std::string(kAppleCallback)};
  }
  // No provider of its own: the backend's stand-in pages, and nothing else the backend serves.
  return SignInNavigation{backend_origin, std::string(kLocalSignInPrefix), backend_origin,
                          std::string(kAppleCallback)};
}

bool sign_in_window_may_navigate(const SignInNavigation& allowed, std::string_view uri) {
  if (empty_document(uri)) return true;
  const auto url = parse_url(uri);
  if (!url || !url->has_authority || url->has_userinfo) return false;
  if (url->scheme != "https" && url->scheme != "http") return false;
  const std::string origin = url->origin();
  // Paths compare as written: a "/a/../b" could step out of the allowed prefix.
  if (url->path.find("/.") != std::string::npos || url->path.find('%') != std::string::npos) return false;
  if (!allowed.provider_origin.empty() && origin == allowed.provider_origin &&
      url->path.starts_with(allowed.provider_path_prefix)) {
    return true;
  }
  return !allowed.callback_origin.empty() && origin == allowed.callback_origin &&
         url->path == allowed.callback_path;
}

}  // namespace vexa::host::security
