/*
 * Gives the page stores on the "store" channel, reached through resource ids. open_store keeps one
 * Open per file path in by_path_ through weak pointers, so every id for the same file shares one
 * Store while any Handle holds it. File reads and saves run on the host's pool, while handlers on
 * the router's thread only check arguments and work in memory. Each change schedules a save that
 * merges a burst of changes into one, and a shutdown task saves whatever is still dirty.
 */
#include "plugins/store/store_plugin.hpp"

#include <atomic>
#include <cstdio>

#include "channel/args.hpp"

namespace vexa::host::plugins::store {

// The state shared by every id for one file; it lives as long as a Handle or a queued task holds
// it.
struct StorePlugin::Open : channel::Resource {
  Open(std::filesystem::path path, Json defaults, bool auto_save)
      : store(std::move(path), std::move(defaults), auto_save) {}
  Store store;
  // True from posting a save until that save starts, so a burst of changes posts a single task.
  std::atomic<bool> save_queued{false};
  // A store opened again by another id keeps what it holds: only the first open reads the file.
  std::mutex load_mutex;
  bool loaded = false;
};

namespace {

// The resource the page holds; several ids may share one open store file.
struct Handle : channel::Resource {
  explicit Handle(std::shared_ptr<channel::Resource> shared) : open(std::move(shared)) {}
  std::shared_ptr<channel::Resource> open;
};

void log_save_failure(const Store& store, const Error& error) {
  std::fprintf(stderr, "vexa-terminal: saving %s failed: %s\n", store.path().filename().c_str(),
               error.message.c_str());
}

}  // namespace

std::shared_ptr<StorePlugin::Open> StorePlugin::open_store(const std::filesystem::path& path,
                                                           const Json& options) {
  std::lock_guard lock(mutex_);
  // A path that is already open is returned as is, and the options of later opens, defaults and
  // autoSave included, are ignored. For a new path operator[] inserts an empty weak pointer, whose
  // lock yields null.
  if (auto existing = by_path_[path].lock()) return existing;
  const Json& auto_save = channel::member(options, "autoSave");
  // autoSave: true, or a delay in milliseconds; saving right away serves both.
  const bool save_on_change = auto_save.is_null() || (auto_save.is_boolean() ? auto_save.get<bool>() : true);
  auto open = std::make_shared<Open>(path, channel::member(options, "defaults"), save_on_change);
  by_path_[path] = open;
  return open;
}

void StorePlugin::schedule_save(const std::shared_ptr<Open>& open) {
  // exchange returns the old flag, so only the change that finds it false posts a task. The other
  // changes are covered because save writes the entries as they are when it runs.
  if (!open->store.auto_save() || open->save_queued.exchange(true)) return;
  host_->pool().post([open] {
    // The flag is cleared before saving, so a change made during the save queues another save
    // instead of being lost.
    open->save_queued = false;
    if (auto saved = open->store.save(); !saved) log_save_failure(open->store, saved.error());
  });
}

void StorePlugin::flush_all() {
  std::lock_guard lock(mutex_);
  // Expired entries stay in the map and are skipped by lock. Each dirty store is saved on this
  // thread while mutex_ is held, so no store can be opened meanwhile.
  for (auto& [path, weak] : by_path_) {
    if (auto open = weak.lock(); open && open->store.dirty()) {
      if (auto saved = open->store.save(); !saved) log_save_failure(open->store, saved.error());
    }
  }
}

void StorePlugin::attach(channel::Router& router, HostServices& host) {
  // Kept for schedule_save, which posts to the host's pool.
  host_ = &host;
  host.on_shutdown([this] { flush_all(); });

  // The open store behind a resource id.
  auto resolve = [&host](const Json& args) -> Result<std::shared_ptr<Open>> {
    auto rid = channel::rid_arg(args);
    if (!rid) return rid.error();
    auto handle = host.resources().get<Handle>(*rid);
    if (!handle) return handle.error();
    // Every Handle made in this file wraps an Open, which is what makes this static cast match.
    return std::static_pointer_cast<Open>((*handle)->open);
  };
  auto key_of = [](const Json& args) { return channel::string_arg(args, "key"); };

  router.add("store", "load", [this, &host](const Json& args, const channel::Reply& reply) {
    auto name = channel::string_arg(args, "path");
    if (!name) return reply.reject(name.error().message);
    auto path = store_path(host.data_dir(), *name);
    if (!path) return reply.reject(path.error().message);
    // The store is opened on this thread, under mutex_, so two loads of the same name share one
    // Open.
    auto open = open_store(*path, channel::member(args, "options"));
    host.pool().post([open, reply, &host, name = *name] {
      // A second load of a store that is already open waits here for the first and then skips
      // reading, so changes made since are not replaced by the file. A failed load leaves loaded
      // false, so the next load tries again.
      std::lock_guard lock(open->load_mutex);
      if (!open->loaded) {
        auto loaded = open->store.load();
        if (!loaded) return reply.reject("cannot open store " + name + ": " + loaded.error().message);
        if (loaded->set_aside) {
          std::fprintf(stderr, "vexa-terminal: store %s was damaged; kept as %s, starting empty\n",
                       name.c_str(), loaded->set_aside->filename().c_str());
        }
        open->loaded = true;
      }
      reply.resolve(host.resources().add(std::make_shared<Handle>(open)));
    });
  });

  // Finds only a store that is open now. It never reads the file, and it resolves null when no id
  // holds that file.
  router.add("store", "get_store", [this, &host](const Json& args, const channel::Reply& reply) {
    auto name = channel::string_arg(args, "path");
    if (!name) return reply.reject(name.error().message);
    auto path = store_path(host.data_dir(), *name);
    if (!path) return reply.reject(path.error().message);
    std::shared_ptr<Open> open;
    {
      std::lock_guard lock(mutex_);
      const auto found = by_path_.find(*path);
      if (found != by_path_.end()) open = found->second.lock();
    }
    if (!open) return reply.resolve(nullptr);
    reply.resolve(host.resources().add(std::make_shared<Handle>(open)));
  });

  router.add("store", "get", [resolve, key_of](const Json& args, const channel::Reply& reply) {
    auto open = resolve(args);
    auto key = key_of(args);
    if (!open) return reply.reject(open.error().message);
    if (!key) return reply.reject(key.error().message);
    const auto value = (*open)->store.get(*key);
    // Replies [value, found] so the page can tell a stored null, [null, true], from a missing key,
    // [null, false].
    reply.resolve(Json::array({value.value_or(nullptr), value.has_value()}));
  });

  router.add("store", "set", [this, resolve, key_of](const Json& args, const channel::Reply& reply) {
    auto open = resolve(args);
    auto key = key_of(args);
    if (!open) return reply.reject(open.error().message);
    if (!key) return reply.reject(key.error().message);
    (*open)->store.set(*key, channel::member(args, "value"));
    schedule_save(*open);
    reply.resolve(nullptr);
  });

  router.add("store", "has", [resolve, key_of](const Json& args, const channel::Reply& reply) {
    auto open = resolve(args);
    auto key = key_of(args);
    if (!open) return reply.reject(open.error().message);
    if (!key) return reply.reject(key.error().message);
    reply.resolve((*open)->store.has(*key));
  });

  router.add("store", "delete", [this, resolve, key_of](const Json& args, const channel::Reply& reply) {
    auto open = resolve(args);
    auto key = key_of(args);
    if (!open) return reply.reject(open.error().message);
    if (!key) return reply.reject(key.error().message);
    const bool removed = (*open)->store.erase(*key);
    // Deleting an absent key changes nothing and schedules no save.
    if (removed) schedule_save(*open);
    reply.resolve(removed);
  });

  // Builds a handler for a change to the whole store from a pointer to a Store member. Each such
  // change schedules a save.
  const auto whole_store = [this, resolve](void (Store::*change)()) {
    return [this, resolve, change](const Json& args, const channel::Reply& reply) {
      auto open = resolve(args);
      if (!open) return reply.reject(open.error().message);
      ((*open)->store.*change)();
      schedule_save(*open);
      reply.resolve(nullptr);
    };
  };
  router.add("store", "clear", whole_store(&Store::clear));
  router.add("store", "reset", whole_store(&Store::reset));

  // Does the same for whole-store reads that return Json. length returns a size, so it has its own
  // handler.
  const auto read = [resolve](Json (Store::*what)() const) {
    return [resolve, what](const Json& args, const channel::Reply& reply) {
      auto open = resolve(args);
      if (!open) return reply.reject(open.error().message);
      reply.resolve(((*open)->store.*what)());
    };
  };
  router.add("store", "keys", read(&Store::keys));
  router.add("store", "values", read(&Store::values));
  router.add("store", "entries", read(&Store::entries));
  router.add("store", "length", [resolve](const Json& args, const channel::Reply& reply) {
    auto open = resolve(args);
    if (!open) return reply.reject(open.error().message);
    reply.resolve((*open)->store.length());
  });

  router.add("store", "reload", [resolve, &host](const Json& args, const channel::Reply& reply) {
    auto open = resolve(args);
    if (!open) return reply.reject(open.error().message);
    // load replaces the entries with the file and the defaults and marks them saved, so unsaved
    // changes are dropped. It does not check loaded.
    host.pool().post([open = *open, reply] {
      auto loaded = open->store.load();
      if (!loaded) return reply.reject("cannot reload store: " + loaded.error().message);
      reply.resolve(nullptr);
    });
  });

  router.add("store", "save", [resolve, &host](const Json& args, const channel::Reply& reply) {
    auto open = resolve(args);
    if (!open) return reply.reject(open.error().message);
    // An explicit save runs even when autoSave is off. With nothing changed it resolves without
    // writing.
    host.pool().post([open = *open, reply] {
      auto saved = open->store.save();
      if (!saved) return reply.reject("cannot save store: " + saved.error().message);
      reply.resolve(nullptr);
    });
  });
}

}  // namespace vexa::host::plugins::store
