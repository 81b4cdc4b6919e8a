#pragma once

#include <filesystem>
#include <string>

#include "util/result.hpp"

namespace vexa::server::auth {

struct Mail {
  std::string to;
  std::string subject;
  std::string body;
};

// Mail that would be sent, written as one file per message into a folder (there is no mail server on this
// machine). Files are owner-only: they carry reset links.
class Outbox {
 public:
  explicit Outbox(std::filesystem::path folder);
  util::Status deliver(const Mail& mail, std::int64_t now_ms);
  const std::filesystem::path& folder() const { return folder_; }

 private:
  std::filesystem::path folder_;
};

}  // namespace vexa::server::auth
