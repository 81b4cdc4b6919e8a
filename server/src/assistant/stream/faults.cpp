/*
 * ChatFaults holds one Plan under a mutex: set replaces it, and take turns it into the fault of a
 * single request.
 */
#include "assistant/stream/faults.hpp"

namespace vexa::server::assistant {

void ChatFaults::set(Plan plan) {
  std::lock_guard lock(mu_);
  plan_ = std::move(plan);
}

ChatFault ChatFaults::take() {
  std::lock_guard lock(mu_);
  ChatFault fault;
  // While the count lasts, each request uses one and gets only the 503. The rest of the plan
  // waits; for example, unavailable 2 gives two 503s before the third request takes the stall.
  if (plan_.unavailable > 0) {
    --plan_.unavailable;
    fault.unavailable = true;
    return fault;
  }
  fault.stall = plan_.stall;
  fault.drop_after_text = plan_.drop_after_text;
  fault.error = std::move(plan_.error);
  fault.pace = plan_.pace;
  // Reset, so stall, drop, error and pace reach exactly one answered request.
  plan_ = Plan{};
  return fault;
}

}  // namespace vexa::server::assistant
