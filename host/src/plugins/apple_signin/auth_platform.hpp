#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vexa::host::plugins::apple_signin {

// What the system's sign-in service hands back, in our own terms; each platform adapts its framework to
// these.

inline constexpr std::string_view kAuthorizationErrorDomain =
    "com.apple.AuthenticationServices.AuthorizationError";
enum AuthorizationErrorCode : long {
  kUnknown = 1000,
  kCanceled = 1001,
  kInvalidResponse = 1002,
  kNotHandled = 1003,
  kFailed = 1004,
};

struct PersonName {
  std::optional<std::string> prefix;
  std::optional<std::string> given;
  std::optional<std::string> middle;
  std::optional<std::string> family;
  std::optional<std::string> suffix;
  std::optional<std::string> nickname;
};

struct AppleIdCredential {
  std::string user;
  std::optional<std::string> identity_token;      // raw bytes
  std::optional<std::string> authorization_code;  // raw bytes
  std::optional<std::string> email;
  std::optional<PersonName> full_name;
};

// Any credential that is not an Apple ID one (a saved password, for instance).
struct OtherCredential {
  std::string kind;
};

using Credential = std::variant<AppleIdCredential, OtherCredential>;

struct AuthorizationError {
  std::string domain;
  long code = 0;
  std::string localized_description;
};

struct AuthorizationRequest {
  std::vector<std::string> scopes;   // "fullName", "email"
  std::optional<std::string> nonce;  // already hashed
};

class AuthorizationDelegate {
 public:
  virtual ~AuthorizationDelegate() = default;
  virtual void did_complete(const Credential& credential) = 0;
  virtual void did_fail(const AuthorizationError& error) = 0;
};

// One sign-in sheet. The controller keeps only a weak reference to its delegate, as the system's does.
class AuthorizationController {
 public:
  virtual ~AuthorizationController() = default;
  virtual void perform_requests() = 0;
};

// The system framework behind the bridge.
class AuthPlatform {
 public:
  virtual ~AuthPlatform() = default;
  virtual bool supported() const = 0;
  virtual void run_on_main(std::function<void()> task) = 0;
  virtual bool on_main_thread() const = 0;
  virtual std::shared_ptr<AuthorizationController> make_controller(
      AuthorizationRequest request, std::weak_ptr<AuthorizationDelegate> delegate) = 0;
  // The name in the system formatter's long style.
  virtual std::string format_name(const PersonName& name) const = 0;
};

// The platform the bridge's C functions use; set once at start-up (tests swap in a scripted one).
void install_platform(std::shared_ptr<AuthPlatform> platform);

// How long a sign-in waits for the sheet to report before it answers "timeout". A sheet that cannot be shown
// may never report; five minutes leaves the user time to finish a real sign-in.
inline constexpr std::chrono::milliseconds kDefaultWaitBound = std::chrono::minutes(5);
void set_wait_bound(std::chrono::milliseconds bound);

}  // namespace vexa::host::plugins::apple_signin
