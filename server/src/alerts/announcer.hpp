#pragma once

#include <functional>
#include <string>

#include "alerts/alert_store.hpp"
#include "alerts/device_token_store.hpp"
#include "alerts/push.hpp"
#include "assistant/context.hpp"

namespace vexa::server::alerts {

// Tells people what fired: an item in their activity log, and a push to each of their devices (rules
// whose `deliverPush` is off get none). Pushes are sent only when a sender is configured.
class Announcer {
 public:
  Announcer(DeviceTokenStore& tokens, PushSender* push, assistant::ActivityRecorder* activity,
            std::string app_link)
      : tokens_(tokens), push_(push), activity_(activity), app_link_(std::move(app_link)) {}

  void announce(const Fired& fired, std::int64_t now_ms);

  // The push of a fired rule or price alert (before the device token is filled in).
  PushMessage rule_message(const Rule& rule) const;
  PushMessage price_alert_message(const PriceAlert& alert) const;

 private:
  void push_to(const std::string& user_id, PushMessage message, std::int64_t now_ms);

  DeviceTokenStore& tokens_;
  PushSender* push_;
  assistant::ActivityRecorder* activity_;
  std::string app_link_;
};

}  // namespace vexa::server::alerts
