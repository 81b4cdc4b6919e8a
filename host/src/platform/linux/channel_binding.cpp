/*
 * Connects the WebKit page to the host's command router and event hub. content_manager builds the
 * user content manager: it registers the reply handler and injects the channel script, which holds
 * a random key made per binding. attach_view then routes hub events for the "main" window into the
 * view as scripts. Each page message is parsed, checked for that key and the host origin, and
 * dispatched, and its answer is posted back on the main thread as a JSON envelope.
 */
#include "platform/linux/channel_binding.hpp"

#include <sodium.h>

#include <cstdio>

#include "channel/page_script.hpp"
#include "config/app_info.hpp"
#include "platform/linux/main_thread.hpp"

namespace vexa::host::platform {

namespace {

// 24 random bytes give a 48-character hex key; the buffer has one more byte for the terminating
// NUL.
std::string random_key() {
  unsigned char bytes[24];
  randombytes_buf(bytes, sizeof bytes);
  char hex[sizeof bytes * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
  return hex;
}

void add_script(WebKitUserContentManager* manager, const std::string& source) {
  const std::string origin = std::string(config::kAppOrigin) + "/*";
  const char* allow[] = {origin.c_str(), nullptr};
  // Injected at document start, in the top frame only and only on pages under the app origin, so
  // frames and other sites never receive the key.
  WebKitUserScript* script =
      webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
}

// The page's promise settles with this envelope; the channel script turns a failure into a rejection.
std::string envelope(bool ok, const std::string& text) {
  // On success the text is inserted as it is and must already be JSON, so "42" gives
  // {"ok":true,"value":42}. On failure it is encoded as a JSON string, and invalid UTF-8 is
  // replaced rather than making dump throw.
  if (ok) return "{\"ok\":true,\"value\":" + text + "}";
  return "{\"ok\":false,\"error\":" + Json(text).dump(-1, ' ', false, Json::error_handler_t::replace) + "}";
}

}  // namespace

ChannelBinding::ChannelBinding(const channel::Router& router, channel::EventHub& events)
    : router_(router), events_(events), key_(random_key()) {}

ChannelBinding::~ChannelBinding() {
  // The sink is cleared first, so events emitted later no longer call into this object.
  events_.set_sink(nullptr);
  if (content_ != nullptr) g_object_unref(content_);
}

WebKitUserContentManager* ChannelBinding::content_manager(const std::vector<std::string>& page_scripts) {
  // The binding keeps this reference and releases it in its destructor; the caller gets the same
  // pointer without owning it.
  content_ = webkit_user_content_manager_new();
  const std::string handler(channel::kMessageHandler);
  webkit_user_content_manager_register_script_message_handler_with_reply(content_, handler.c_str(), nullptr);
  g_signal_connect(content_, ("script-message-with-reply-received::" + handler).c_str(),
                   G_CALLBACK(&ChannelBinding::on_message), this);
  // The keyed channel script is added before the caller's page scripts.
  add_script(content_, channel::channel_script(key_));
  for (const auto& script : page_scripts) add_script(content_, script);
  return content_;
}

void ChannelBinding::attach_view(WebKitWebView* view) {
  view_ = view;
  events_.set_sink([this](const std::string& window, const std::string& event, const Json& payload) {
    // Events addressed to any other window are dropped.
    if (window != "main") return;
    std::string script = channel::event_dispatch_script(event, payload);
    // The script is built on the emitting thread but run on the main thread; view_ is read when
    // the task runs, not when it is posted.
    post_to_main([this, script = std::move(script)] {
      if (view_ == nullptr) return;
      webkit_web_view_evaluate_javascript(view_, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
                                          nullptr);
    });
  });
}

gboolean ChannelBinding::on_message(WebKitUserContentManager*, JSCValue* message,
                                    WebKitScriptMessageReply* reply, gpointer self) {
  static_cast<ChannelBinding*>(self)->handle(message, reply);
  // Returning TRUE tells WebKit the message is handled and its reply will be answered, here
  // possibly later from a posted task.
  return TRUE;
}

void ChannelBinding::handle(JSCValue* message, WebKitScriptMessageReply* reply) {
  JSCContext* js = jsc_value_get_context(message);
  // The reply and the JS context are referenced so they outlive this call; the posted task drops
  // both references after returning the value.
  webkit_script_message_reply_ref(reply);
  g_object_ref(js);
  const channel::Reply answer([reply, js](bool ok, const std::string& text) {
    post_to_main([reply, js, body = envelope(ok, text)] {
      JSCValue* value = jsc_value_new_string(js, body.c_str());
      webkit_script_message_reply_return_value(reply, value);
      g_object_unref(value);
      webkit_script_message_reply_unref(reply);
      g_object_unref(js);
    });
  });

  if (!jsc_value_is_string(message)) return answer.reject("malformed message: expected a JSON text");
  char* text = jsc_value_to_string(message);
  const auto parsed = channel::parse_page_message(text != nullptr ? text : "");
  g_free(text);
  if (!parsed) return answer.reject(parsed.error().message);

  // Only the script the host injected into its own page knows the key, and only that page is served from
  // the host's origin; anything else (a frame, a page navigated elsewhere) gets no command.
  const char* uri = view_ != nullptr ? webkit_web_view_get_uri(view_) : nullptr;
  const std::string page = uri != nullptr ? uri : "";
  const std::string origin = std::string(config::kAppOrigin) + "/";
  // Both checks must pass: the right key from a page at another URL is refused, and so is the host
  // page without the key.
  if (parsed->key != key_ || !page.starts_with(origin)) {
    std::fprintf(stderr, "vexa-terminal: refused a command from outside the main page\n");
    return answer.reject("this page has no access to the host's commands");
  }
  // Commands from this binding always carry "main" as their window.
  router_.dispatch({"main", parsed->command, parsed->args}, answer);
}

}  // namespace vexa::host::platform
