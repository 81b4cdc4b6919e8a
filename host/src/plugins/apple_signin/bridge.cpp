/*
 * Implements the bridge's C functions over an installed AuthPlatform and returns malloc'd JSON
 * strings that the caller releases with apple_signin_free_string. apple_signin_sign_in posts the
 * sign-in to the platform's main thread, then blocks its own thread on a semaphore until the
 * delegate reports or the wait bound passes. The platform pointer is guarded by a mutex and copied
 * out on each call, so install_platform can swap it while calls are running.
 */
#include "plugins/apple_signin/bridge.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <semaphore>

#include "plugins/apple_signin/auth_platform.hpp"
#include "plugins/apple_signin/bridge_json.hpp"

namespace vexa::host::plugins::apple_signin {

namespace {

std::mutex g_mutex;
std::shared_ptr<AuthPlatform> g_platform;
std::atomic<long long> g_wait_bound_ms{kDefaultWaitBound.count()};

std::shared_ptr<AuthPlatform> platform() {
  std::lock_guard lock(g_mutex);
  return g_platform;
}

// Returns null if allocation fails; apple_signin_free_string accepts that null.
char* give(const std::string& text) {
  char* out = static_cast<char*>(std::malloc(text.size() + 1));
  if (out != nullptr) std::memcpy(out, text.c_str(), text.size() + 1);
  return out;
}

// Where the main thread leaves the answer for the waiting worker. Shared, so that an answer arriving after
// the worker gave up has somewhere harmless to go.
struct Outcome {
  std::mutex mutex;
  std::optional<std::string> text;
  // Released once by the finish callback; the waiting thread takes it with a timeout.
  std::binary_semaphore done{0};
};

// One per sign-in. It holds itself and its controller until it has finished once; a second completion is
// ignored.
class SignInDelegate : public AuthorizationDelegate {
 public:
  SignInDelegate(std::function<void(std::string)> on_finish, std::shared_ptr<AuthPlatform> platform)
      : on_finish_(std::move(on_finish)), platform_(std::move(platform)) {}

  // The controller keeps only a weak reference to its delegate, so without this self-reference the
  // delegate would die as soon as the main-thread task returns.
  void pin(std::shared_ptr<SignInDelegate> self, std::shared_ptr<AuthorizationController> controller) {
    self_hold_ = std::move(self);
    controller_ = std::move(controller);
  }

  void did_complete(const Credential& credential) override { finish(answer_for(credential, *platform_)); }
  void did_fail(const AuthorizationError& error) override { finish(error_for(error)); }

 private:
  // did_fire_ turns a second completion into a no-op. Moving self_hold_ into a local keeps the
  // delegate alive until finish returns, then lets it go, which may destroy this object.
  void finish(const std::string& json) {
    if (did_fire_) return;
    did_fire_ = true;
    on_finish_(json);
    controller_.reset();
    auto keep_alive_until_return = std::move(self_hold_);
  }

  std::function<void(std::string)> on_finish_;
  std::shared_ptr<AuthPlatform> platform_;
  std::shared_ptr<SignInDelegate> self_hold_;
  std::shared_ptr<AuthorizationController> controller_;
  bool did_fire_ = false;
};

}  // namespace

void install_platform(std::shared_ptr<AuthPlatform> platform) {
  std::lock_guard lock(g_mutex);
  g_platform = std::move(platform);
}

void set_wait_bound(std::chrono::milliseconds bound) { g_wait_bound_ms = bound.count(); }

}  // namespace vexa::host::plugins::apple_signin

using namespace vexa::host::plugins::apple_signin;

extern "C" char* apple_signin_is_supported(void) {
  const auto current = platform();
  return give(current && current->supported() ? "{\"supported\":true}" : "{\"supported\":false}");
}

extern "C" char* apple_signin_sign_in(const char* nonce) {
  const auto current = platform();
  if (!current) return give(error_response("Sign in with Apple is not available", "auth_error"));
  const std::optional<std::string> raw_nonce =
      nonce != nullptr ? std::optional<std::string>(nonce) : std::nullopt;
  // Shared with the main-thread task, so an answer arriving after a timeout lands in an outcome
  // nobody reads any more.
  auto outcome = std::make_shared<Outcome>();

  current->run_on_main([current, outcome, raw_nonce] {
    AuthorizationRequest request;
    request.scopes = {"fullName", "email"};
    // The page keeps the raw nonce for the backend; the sheet gets its digest.
    if (raw_nonce) request.nonce = nonce_digest(*raw_nonce);
    auto delegate = std::make_shared<SignInDelegate>(
        [outcome](std::string json) {
          {
            std::lock_guard lock(outcome->mutex);
            outcome->text = std::move(json);
          }
          outcome->done.release();
        },
        current);
    auto controller = current->make_controller(std::move(request), delegate);
    delegate->pin(delegate, controller);
    std::fprintf(
        stderr,
        "vexa-terminal: apple-signin: performing requests on the %s thread with the controller pinned\n",
        current->on_main_thread() ? "main" : "non-main");
    controller->perform_requests();
  });

  // The bound is read on each call, so set_wait_bound affects later sign-ins; the default waits
  // 300000 ms.
  if (!outcome->done.try_acquire_for(std::chrono::milliseconds(g_wait_bound_ms.load()))) {
    return give(error_response("Apple Sign-In timed out", "timeout"));
  }
  std::lock_guard lock(outcome->mutex);
  if (!outcome->text) return give(error_response("No result from Apple Sign-In", "no_result"));
  return give(*outcome->text);
}

extern "C" void apple_signin_free_string(char* text) { std::free(text); }
