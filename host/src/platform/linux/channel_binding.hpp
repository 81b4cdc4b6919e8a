#pragma once

#include <webkit2/webkit2.h>

#include <string>
#include <vector>

#include "channel/events.hpp"
#include "channel/router.hpp"

namespace vexa::host::platform {

// Connects the main window's page to the command router: injects the channel (and the plugins' scripts)
// into the page of the host's own origin, checks that each message comes from there, and delivers answers
// and events back on the main thread.
class ChannelBinding {
 public:
  ChannelBinding(const channel::Router& router, channel::EventHub& events);
  ~ChannelBinding();
  ChannelBinding(const ChannelBinding&) = delete;
  ChannelBinding& operator=(const ChannelBinding&) = delete;

  // The content manager for the main window's view, with the scripts in place.
  WebKitUserContentManager* content_manager(const std::vector<std::string>& page_scripts);
  void attach_view(WebKitWebView* view);

 private:
  static gboolean on_message(WebKitUserContentManager* manager, JSCValue* message,
                             WebKitScriptMessageReply* reply, gpointer self);
  void handle(JSCValue* message, WebKitScriptMessageReply* reply);

  const channel::Router& router_;
  channel::EventHub& events_;
  std::string key_;
  WebKitUserContentManager* content_ = nullptr;
  WebKitWebView* view_ = nullptr;
};

}  // namespace vexa::host::platform
