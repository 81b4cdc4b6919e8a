#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "storage/sqlite.hpp"

namespace vexa::server::assistant::attachments {

struct AttachmentRecord {
  std::string id;
  std::string user_id;
  std::optional<std::string> conversation_id;
  std::string filename;
  std::string mime_type;
  std::int64_t size_bytes = 0;
  std::string status;  // "PROCESSING", "READY" or "FAILED"
  std::optional<int> page_count;
  std::optional<std::string> error_code;  // why it failed; the text is chosen in the reader's language
  std::int64_t created_at = 0;            // milliseconds since the epoch
  std::int64_t expires_at = 0;
};

// Where attachment records and their extracted text live. Lookups by user answer nothing for another
// user's id and for an expired attachment.
class AttachmentStore {
 public:
  virtual ~AttachmentStore() = default;
  virtual void insert(const AttachmentRecord& record) = 0;
  virtual std::optional<AttachmentRecord> find(const std::string& user_id, const std::string& id,
                                               std::int64_t now) = 0;
  virtual std::optional<std::string> text_of(const std::string& user_id, const std::string& id,
                                             std::int64_t now) = 0;
  virtual std::int64_t live_count(const std::string& user_id, std::int64_t now) = 0;
  // True when the user had it.
  virtual bool remove(const std::string& user_id, const std::string& id) = 0;
  // The outcome of reading the file; nothing happens when the record is gone meanwhile.
  virtual void finish(const std::string& id, const std::string& status, std::optional<int> page_count,
                      const std::optional<std::string>& error_code,
                      const std::optional<std::string>& text) = 0;
  virtual std::vector<std::string> processing_ids() = 0;
  // Deletes the records expired at `now`; returns their ids.
  virtual std::vector<std::string> remove_expired(std::int64_t now) = 0;
  virtual bool exists(const std::string& id) = 0;
};

class SqliteAttachmentStore final : public AttachmentStore {
 public:
  explicit SqliteAttachmentStore(storage::Database& db) : db_(db) {}
  void insert(const AttachmentRecord& record) override;
  std::optional<AttachmentRecord> find(const std::string& user_id, const std::string& id,
                                       std::int64_t now) override;
  std::optional<std::string> text_of(const std::string& user_id, const std::string& id,
                                     std::int64_t now) override;
  std::int64_t live_count(const std::string& user_id, std::int64_t now) override;
  bool remove(const std::string& user_id, const std::string& id) override;
  void finish(const std::string& id, const std::string& status, std::optional<int> page_count,
              const std::optional<std::string>& error_code, const std::optional<std::string>& text) override;
  std::vector<std::string> processing_ids() override;
  std::vector<std::string> remove_expired(std::int64_t now) override;
  bool exists(const std::string& id) override;

 private:
  storage::Database& db_;
};

}  // namespace vexa::server::assistant::attachments
