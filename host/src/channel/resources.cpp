/*
 * Maps numeric ids to shared resources under a mutex. add hands out increasing ids starting at 1,
 * and get casts an entry to the requested type. close, forget and close_all remove entries; close
 * and close_all call Resource::close only after the lock is dropped, so a resource's close may use
 * the table again.
 */
#include "channel/resources.hpp"

#include <vector>

namespace vexa::host::channel {

std::uint32_t ResourceTable::add(std::shared_ptr<Resource> resource) {
  std::lock_guard lock(mutex_);
  const std::uint32_t rid = next_++;
  entries_.emplace(rid, std::move(resource));
  return rid;
}

bool ResourceTable::close(std::uint32_t rid) {
  std::shared_ptr<Resource> resource;
  {
    std::lock_guard lock(mutex_);
    const auto found = entries_.find(rid);
    if (found == entries_.end()) return false;
    // Moving the pointer out keeps the resource alive past the erase until its close has run.
    resource = std::move(found->second);
    entries_.erase(found);
  }
  resource->close();
  return true;
}

void ResourceTable::forget(std::uint32_t rid) {
  std::lock_guard lock(mutex_);
  entries_.erase(rid);
}

void ResourceTable::close_all() {
  std::map<std::uint32_t, std::shared_ptr<Resource>> all;
  {
    std::lock_guard lock(mutex_);
    // Swapping empties the table in one step. Ids added while these resources close land in the
    // now-empty table and are not closed here.
    all.swap(entries_);
  }
  for (auto& [rid, resource] : all) resource->close();
}

}  // namespace vexa::host::channel
