#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "plugins/host_services.hpp"
#include "plugins/store/store.hpp"

namespace vexa::host::plugins::store {

// Key-value store files for the page (the session file "session.json" among them), in the host's data folder.
class StorePlugin : public Plugin {
 public:
  std::string_view name() const override { return "store"; }
  void attach(channel::Router& router, HostServices& host) override;

  // Saves every changed store now (used at shutdown and before a restart).
  void flush_all();

 private:
  struct Open;
  std::shared_ptr<Open> open_store(const std::filesystem::path& path, const Json& options);
  void schedule_save(const std::shared_ptr<Open>& open);

  HostServices* host_ = nullptr;
  std::mutex mutex_;
  std::map<std::filesystem::path, std::weak_ptr<Open>> by_path_;
};

}  // namespace vexa::host::plugins::store
