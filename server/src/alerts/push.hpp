#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "util/result.hpp"

namespace vexa::server::alerts {

// One message to one device, in the shape the app's push handling reads: a notification title and body
// (plain text, shown as text) and data entries (all text). `deepLink`, when present, is an http(s) address.
struct PushMessage {
  std::string token;
  std::string title;
  std::string body;
  std::map<std::string, std::string> data;
};

// Delivers push messages. Off (none at all) unless the operator configured one.
class PushSender {
 public:
  virtual ~PushSender() = default;
  virtual util::Status send(const PushMessage& message, std::int64_t now_ms) = 0;
};

// The stand-in for a messaging service this machine cannot reach: each message becomes one JSON file in a
// folder (owner-only, like the mail outbox), which tests and operators read.
class PushOutbox final : public PushSender {
 public:
  explicit PushOutbox(std::filesystem::path folder) : folder_(std::move(folder)) {}
  util::Status send(const PushMessage& message, std::int64_t now_ms) override;
  const std::filesystem::path& folder() const { return folder_; }

 private:
  std::filesystem::path folder_;
};

// The sender the settings file `push.json` of the data directory names: {"sender": "outbox"} writes into
// "push-outbox" beside it. No file: push is off (nothing). A file that cannot be used is reported in
// `problem` and push stays off.
std::unique_ptr<PushSender> load_push_sender(const std::filesystem::path& data_dir, std::string& problem);

// Texts as a notification shows them: one line, no control characters, at most `max_chars` characters.
std::string push_text(std::string_view text, std::size_t max_chars);
// The address when it is an absolute http or https address; nothing for any other scheme.
std::optional<std::string> push_link(std::string_view address);

}  // namespace vexa::server::alerts
