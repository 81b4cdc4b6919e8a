/*
 * Builds the JavaScript the host puts into its page. channel_script fills the template's
 * placeholders with the global object's name, the message handler's name and the key. The result
 * gives the page invoke and listen functions that post JSON messages to the web view's handler.
 * event_dispatch_script produces a one-line call of the dispatcher the template defines, which
 * hands one host event to the page's registered callbacks.
 */
#include "channel/page_script.hpp"

namespace vexa::host::channel {

namespace {

// Returning early when the global already exists makes a second injection harmless. invoke settles
// with answer.value, or rejects with answer.error from the host's JSON reply. listen registers
// with the host before storing the callback, and the host is told to unlisten only when the last
// local callback for that event is removed. dispatch copies the callbacks before calling them, so
// a callback that unlistens mid-loop does not disturb the loop, and one that throws does not stop
// the rest.
constexpr std::string_view kChannel = R"js((() => {
  'use strict';
  if (Object.prototype.hasOwnProperty.call(window, '@GLOBAL@')) return;
  const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers['@HANDLER@'];
  if (!handler) return;
  const key = @KEY@;
  const listeners = new Map();
  let nextListener = 1;

  // Rejections are the host's error text, as a string.
  const invoke = (command, args) => {
    let message;
    try {
      message = JSON.stringify({ key, command: String(command), args: args === undefined ? {} : args });
    } catch (error) {
      return Promise.reject(`${command}: the arguments cannot be sent: ${error}`);
    }
    return handler.postMessage(message).then((text) => {
      const answer = JSON.parse(text);
      if (answer.ok) return answer.value;
      throw answer.error;
    });
  };

  const listen = (event, callback) => {
    if (typeof callback !== 'function') return Promise.reject('listen needs a handler function');
    const name = String(event);
    return invoke('plugin:event|listen', { event: name }).then(() => {
      const id = nextListener++;
      if (!listeners.has(name)) listeners.set(name, new Map());
      listeners.get(name).set(id, callback);
      return () => {
        const set = listeners.get(name);
        if (!set || !set.delete(id) || set.size > 0) return;
        listeners.delete(name);
        invoke('plugin:event|unlisten', { event: name }).catch(() => undefined);
      };
    });
  };

  const dispatch = (event, payload) => {
    const set = listeners.get(event);
    if (!set) return;
    for (const callback of [...set.values()]) {
      try {
        callback(payload);
      } catch (error) {
        console.error(error);
      }
    }
  };

  Object.defineProperty(window, '@GLOBAL@', { value: Object.freeze({ invoke, listen }) });
  Object.defineProperty(window, '@GLOBAL@DISPATCH__', { value: dispatch });
})();
)js";

void replace_all(std::string& text, std::string_view from, std::string_view to) {
  // The search resumes past the inserted text, so a replacement that itself contains `from` is not
  // rescanned and the loop ends.
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

}  // namespace

std::string channel_script(std::string_view key) {
  std::string script(kChannel);
  // "__VEXA_HOST__" + "DISPATCH__" gives the dispatcher's name next to the object's.
  replace_all(script, "@GLOBAL@DISPATCH__", std::string(kGlobalName) + "DISPATCH__");
  replace_all(script, "@GLOBAL@", kGlobalName);
  replace_all(script, "@HANDLER@", kMessageHandler);
  // The key goes in as a JSON string literal, so quotes or backslashes in it stay inside the
  // string.
  replace_all(script, "@KEY@", Json(std::string(key)).dump());
  return script;
}

std::string event_dispatch_script(std::string_view event, const Json& payload) {
  // ASCII-only JSON is a valid JavaScript expression whatever the payload holds.
  const std::string name = Json(std::string(event)).dump(-1, ' ', true);
  // The replace handler turns invalid UTF-8 in the payload into U+FFFD instead of letting dump
  // throw.
  const std::string value = payload.dump(-1, ' ', true, Json::error_handler_t::replace);
  const std::string dispatcher = std::string(kGlobalName) + "DISPATCH__";
  // The guard turns the script into a no-op on a page where the dispatcher is not defined.
  return "window." + dispatcher + " && window." + dispatcher + "(" + name + ", " + value + ");";
}

}  // namespace vexa::host::channel
