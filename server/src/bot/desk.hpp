#pragma once

#include <functional>
#include <mutex>

#include "bot/bot_store.hpp"
#include "bot/strategy.hpp"

namespace vexa::server::bot {

// Runs the bots on the market clock. The minute scheduler calls `catch_up`, and so does every read before it
// answers, so an accelerated clock shows the jobs that fell due in between without waiting for a tick. A
// bot made for the first time starts 200 days back and works through its history at once.
class BotDesk {
 public:
  BotDesk(BotStore& store, PriceAt price, std::function<market::Seconds()> now)
      : store_(store), price_(std::move(price)), now_(std::move(now)) {}

  void catch_up();

  BotStore& store() { return store_; }
  const PriceAt& price() const { return price_; }
  market::Seconds now() const { return now_(); }

 private:
  void catch_up(const Profile& profile, market::Seconds now);

  BotStore& store_;
  PriceAt price_;
  std::function<market::Seconds()> now_;
  std::mutex mu_;
};

}  // namespace vexa::server::bot
