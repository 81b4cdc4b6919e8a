#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "common/result.hpp"

namespace vexa::host::channel {

// Something the page holds by resource id (an open store, an HTTP request, a found update).
class Resource {
 public:
  virtual ~Resource() = default;
  // Called once when the page closes the id or the host shuts down.
  virtual void close() {}
};

class ResourceTable {
 public:
  std::uint32_t add(std::shared_ptr<Resource> resource);

  template <typename T>
  Result<std::shared_ptr<T>> get(std::uint32_t rid) const {
    std::lock_guard lock(mutex_);
    const auto found = entries_.find(rid);
    auto typed = found == entries_.end() ? nullptr : std::dynamic_pointer_cast<T>(found->second);
    if (!typed) return Error{"resource id " + std::to_string(rid) + " is invalid"};
    return typed;
  }

  // Closes and forgets the resource; false when the id is unknown.
  bool close(std::uint32_t rid);
  // Forgets the resource without closing it (it ended on its own).
  void forget(std::uint32_t rid);
  void close_all();

 private:
  mutable std::mutex mutex_;
  std::uint32_t next_ = 1;
  std::map<std::uint32_t, std::shared_ptr<Resource>> entries_;
};

}  // namespace vexa::host::channel
