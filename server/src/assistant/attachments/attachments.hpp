#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "assistant/attachments/attachment_store.hpp"
#include "assistant/attachments/file_kind.hpp"
#include "assistant/context.hpp"
#include "util/clock.hpp"
#include "util/result.hpp"

namespace vexa::server::assistant::attachments {

struct Limits {
  std::int64_t max_bytes = 20 * 1024 * 1024;          // 20,971,520: the client checks the same limit
  std::int64_t lifetime_ms = 720LL * 60 * 60 * 1000;  // 720 hours
  std::int64_t per_user = 200;                        // live attachments a user may hold at once
  std::size_t max_text = 512 * 1024;                  // extracted text kept per document
};

// Uploaded documents: the files (one per attachment, owner-only, named by the attachment's id, never by
// the name the client sent) in `dir`, their records in the store, and a worker that reads each new file
// (page count and text of a PDF) and moves it from PROCESSING to READY or FAILED.
class Attachments final : public AttachmentReader {
 public:
  Attachments(AttachmentStore& store, std::filesystem::path dir, util::Clock clock, Limits limits = {});
  ~Attachments() override;
  Attachments(const Attachments&) = delete;
  Attachments& operator=(const Attachments&) = delete;

  const Limits& limits() const { return limits_; }

  // Stores a file already checked for size and kind; the record comes back PROCESSING.
  util::Result<AttachmentRecord> add(const std::string& user_id,
                                     const std::optional<std::string>& conversation_id,
                                     std::string_view filename, FileKind kind, std::string_view data);
  bool at_capacity(const std::string& user_id);
  std::optional<AttachmentRecord> find(const std::string& user_id, const std::string& id);
  bool remove(const std::string& user_id, const std::string& id);
  // Drops expired attachments and files that no record names any more (their user was deleted).
  void sweep();
  // Blocks until the worker has nothing left to read (tests and shutdown).
  void wait_idle();

  std::optional<AttachmentContent> ready_attachment(const std::string& user_id,
                                                    const std::string& id) override;

 private:
  void work(const std::stop_token& stop);
  void process(const std::string& id);
  std::filesystem::path file_of(const std::string& id) const { return dir_ / (id + ".bin"); }

  AttachmentStore& store_;
  std::filesystem::path dir_;
  util::Clock clock_;
  Limits limits_;

  std::mutex mu_;
  std::condition_variable_any wake_;
  std::condition_variable idle_;
  std::deque<std::string> queue_;
  bool busy_ = false;
  std::jthread worker_;  // last: stops before the rest goes
};

}  // namespace vexa::server::assistant::attachments
