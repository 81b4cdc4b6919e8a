#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

// What the answering side of the assistant reads from, and writes to, the stores around a conversation:
// the caller's uploaded documents, the facts remembered about them and their activity log. Each is a narrow
// interface so the answerer depends on none of the stores' tables. Every call is scoped to one user: an id
// that belongs to someone else is the same as an id that does not exist.
namespace vexa::server::assistant {

// A document the user uploaded and the server has finished reading.
struct AttachmentContent {
  std::string id;
  std::string filename;
  std::string mime_type;
  std::optional<int> page_count;  // PDFs only
  std::string text;               // extracted text (empty for images), UTF-8, possibly shortened
};

class AttachmentReader {
 public:
  virtual ~AttachmentReader() = default;
  // The attachment when it is the user's, has not expired and is READY; nothing otherwise.
  virtual std::optional<AttachmentContent> ready_attachment(const std::string& user_id,
                                                            const std::string& attachment_id) = 0;
};

// One remembered fact. `type` is one of "position", "goal", "preference", "opinion", "decision", "context".
struct MemoryFact {
  std::string id;
  std::string type;
  std::string content;
  std::vector<std::string> symbols;
  std::int64_t recorded_at = 0;  // milliseconds since the epoch
};

class MemoryFacts {
 public:
  virtual ~MemoryFacts() = default;
  // Everything remembered about the user, newest first.
  virtual std::vector<MemoryFact> facts_for(const std::string& user_id) = 0;
  // Reads a message the user wrote, stores the facts it states (skipping ones already known) and returns
  // those newly stored.
  virtual std::vector<MemoryFact> remember_from_message(const std::string& user_id,
                                                        const std::string& message) = 0;
};

// One step of the assistant's work as the activity feed lists it. Recording an item with a `tool_call_id`
// the user already has updates that item (running, then done) and keeps its first time.
struct ActivityEntry {
  std::optional<std::string> tool_call_id;
  std::string source = "chat";
  std::string kind = "reading";  // "reading" for a data read, "decision" for an agent's decision
  std::string category;          // "PRICE", "NEWS", ... (the tool's group)
  std::optional<std::string> ticker;
  std::string verb;  // one line
  std::string icon = "activity";
  std::string status = "done";                // "running", "done", "vetoed", "failed"
  std::optional<nlohmann::json> detail;       // decisions: stanceLabel, action, thesis, signals, ...
  std::optional<std::string> output_preview;  // what the tool returned, already cut to size
};

// The user's own book and lists, as the app shows them.
class AccountReader {
 public:
  virtual ~AccountReader() = default;
  // The holdings of the user's default portfolio with their figures at the market clock, in the form the
  // portfolio endpoints answer them; an empty list when there are none.
  virtual nlohmann::json portfolio_holdings(const std::string& user_id) = 0;
  // The symbols of all the user's watchlists, each once, in list order.
  virtual std::vector<std::string> watchlist_symbols(const std::string& user_id) = 0;
};

class ActivityRecorder {
 public:
  virtual ~ActivityRecorder() = default;
  // Returns the item's id.
  virtual std::string record(const std::string& user_id, const ActivityEntry& entry) = 0;
};

}  // namespace vexa::server::assistant
