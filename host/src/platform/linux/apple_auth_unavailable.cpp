/*
 * Provides the Linux side of the Sign in with Apple platform interface. Main-thread work goes
 * through the GLib main loop, every controller it makes fails as soon as its requests are
 * performed, and names are joined into one line with spaces.
 */
#include "platform/linux/apple_auth_unavailable.hpp"

#include <glib.h>

#include "platform/linux/main_thread.hpp"

namespace vexa::host::platform {

namespace {

using namespace plugins::apple_signin;

class UnavailableController : public AuthorizationController {
 public:
  explicit UnavailableController(std::weak_ptr<AuthorizationDelegate> delegate)
      : delegate_(std::move(delegate)) {}
  void perform_requests() override {
    // The delegate is held weakly, so the controller does not keep it alive; if it is already
    // gone, nothing is reported.
    if (auto delegate = delegate_.lock()) {
      delegate->did_fail(
          {"com.vexa.terminal.apple-signin", 0, "Sign in with Apple is not available on this system"});
    }
  }

 private:
  std::weak_ptr<AuthorizationDelegate> delegate_;
};

}  // namespace

void AppleAuthUnavailable::run_on_main(std::function<void()> task) { post_to_main(std::move(task)); }

bool AppleAuthUnavailable::on_main_thread() const {
  // True only when the calling thread owns GLib's default main context.
  return g_main_context_is_owner(g_main_context_default());
}

std::shared_ptr<AuthorizationController> AppleAuthUnavailable::make_controller(
    AuthorizationRequest, std::weak_ptr<AuthorizationDelegate> delegate) {
  return std::make_shared<UnavailableController>(std::move(delegate));
}

std::string AppleAuthUnavailable::format_name(const PersonName& name) const {
  std::string out;
  // Joins the present, non-empty parts in prefix, given, middle, family, suffix order with single
  // spaces; for example, a given "G" and family "F" with the rest missing give "G F".
  for (const auto& part : {name.prefix, name.given, name.middle, name.family, name.suffix}) {
    if (!part || part->empty()) continue;
    if (!out.empty()) out += ' ';
    out += *part;
  }
  return out;
}

}  // namespace vexa::host::platform
