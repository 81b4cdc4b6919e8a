/*
 * Exposes the native sign-in bridge to the page: is_supported answers on the calling thread, while
 * sign_in runs on the host's worker pool and answers through a copy of the reply. Each string the
 * bridge returns is wrapped in BridgeText so that it goes back to apple_signin_free_string once
 * read.
 */
#include "plugins/apple_signin/apple_signin_plugin.hpp"

#include <memory>

#include "channel/args.hpp"
#include "plugins/apple_signin/bridge.h"
#include "plugins/apple_signin/bridge_json.hpp"

namespace vexa::host::plugins::apple_signin {

namespace {

struct BridgeText {
  explicit BridgeText(char* owned) : text(owned) {}
  ~BridgeText() { apple_signin_free_string(text); }
  BridgeText(const BridgeText&) = delete;
  BridgeText& operator=(const BridgeText&) = delete;
  char* text;
};

}  // namespace

void AppleSignInPlugin::attach(channel::Router& router, HostServices& host) {
  router.add("apple-signin", "is_supported", [](const Json&, const channel::Reply& reply) {
    const BridgeText answer(apple_signin_is_supported());
    // Parsing without exceptions turns a null or malformed answer into a discarded value, which
    // reports unsupported.
    const Json parsed = Json::parse(answer.text != nullptr ? answer.text : "", nullptr, false);
    reply.resolve({{"supported", parsed.is_object() && parsed.value("supported", false)}});
  });

  // The bridge waits for work it schedules on the main thread, so it runs on a worker.
  router.add("apple-signin", "sign_in", [&host](const Json& args, const channel::Reply& reply) {
    const auto nonce = channel::optional_string_arg(args, "nonce");
    // nonce and reply are copied into the task because this handler returns before the worker
    // runs.
    host.pool().post([nonce, reply] {
      const BridgeText answer(apple_signin_sign_in(nonce ? nonce->c_str() : nullptr));
      auto converted = convert_answer(answer.text);
      if (!converted) return reply.reject(converted.error().message);
      reply.resolve(*converted);
    });
  });
}

}  // namespace vexa::host::plugins::apple_signin
