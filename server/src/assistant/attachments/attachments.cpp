/*
 * Takes uploaded files, keeps each one's bytes as an owner-only file named by its id, files a
 * PROCESSING record in the store, and has a single background thread read the file and mark it
 * READY or FAILED. mu_ guards the shared queue_ and busy_ flag. wake_ starts the worker, and idle_
 * releases wait_idle. An upload writes its file, then inserts the record, then queues the id.
 * sweep depends on that order so it never deletes the file of an upload in progress.
 */
#include "assistant/attachments/attachments.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <system_error>

#include "assistant/attachments/pdf_text.hpp"
#include "log/log.hpp"
#include "storage/sqlite.hpp"
#include "util/crypto.hpp"
#include "util/files.hpp"

namespace vexa::server::assistant::attachments {
namespace fs = std::filesystem;

namespace {

// Writes a new owner-only file; refuses to follow or replace anything already there.
util::Status write_new_file(const fs::path& path, std::string_view data) {
  // O_EXCL and O_NOFOLLOW make the open fail when any file or symlink already sits at the path;
  // 0600 keeps the file owner-only.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0)
    return util::Error{"cannot create " + path.string() + ": " + std::generic_category().message(errno)};
  std::size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    // An interrupted write is retried. A write returning 0 is treated as a failure, so the loop
    // cannot spin.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      std::string why = std::generic_category().message(errno);
      ::close(fd);
      ::unlink(path.c_str());
      return util::Error{"cannot write " + path.string() + ": " + why};
    }
    done += static_cast<std::size_t>(n);
  }
  // The data is flushed before success is reported. If the flush fails, the file is removed like a
  // failed write.
  bool synced = ::fsync(fd) == 0;
  ::close(fd);
  if (!synced) {
    ::unlink(path.c_str());
    return util::Error{"cannot flush " + path.string()};
  }
  return util::success();
}

}  // namespace

Attachments::Attachments(AttachmentStore& store, fs::path dir, util::Clock clock, Limits limits)
    : store_(store), dir_(std::move(dir)), clock_(std::move(clock)), limits_(limits) {
  // Errors creating the directory or setting its permissions are ignored; the directory ends up
  // rwx for its owner only.
  std::error_code ec;
  fs::create_directories(dir_, ec);
  fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::replace, ec);
  // Files that were being read when the server last stopped are read again.
  for (auto& id : store_.processing_ids()) queue_.push_back(id);
  worker_ = std::jthread([this](const std::stop_token& stop) { work(stop); });
}

Attachments::~Attachments() {
  // The stop request ends the worker's wait; the jthread then joins it on destruction, after any
  // file being processed is done.
  worker_.request_stop();
  wake_.notify_all();
}

util::Result<AttachmentRecord> Attachments::add(const std::string& user_id,
                                                const std::optional<std::string>& conversation_id,
                                                std::string_view filename, FileKind kind,
                                                std::string_view data) {
  AttachmentRecord r;
  r.id = util::random_token(16);
  r.user_id = user_id;
  r.conversation_id = conversation_id;
  r.filename = display_name(filename);
  r.mime_type = std::string(canonical_media_type(kind));
  r.size_bytes = static_cast<std::int64_t>(data.size());
  r.status = "PROCESSING";
  r.created_at = clock_();
  // The expiry is the creation time plus the lifetime, both in milliseconds.
  r.expires_at = r.created_at + limits_.lifetime_ms;
  auto written = write_new_file(file_of(r.id), data);
  if (!written) return written.error();
  try {
    store_.insert(r);
  } catch (...) {
    std::error_code ec;
    fs::remove(file_of(r.id), ec);
    throw;
  }
  {
    std::lock_guard lock(mu_);
    queue_.push_back(r.id);
  }
  wake_.notify_all();
  return r;
}

bool Attachments::at_capacity(const std::string& user_id) {
  // True once the count of unexpired records of any status reaches the limit: 5 live records with
  // per_user 5 is at capacity.
  return store_.live_count(user_id, clock_()) >= limits_.per_user;
}

std::optional<AttachmentRecord> Attachments::find(const std::string& user_id, const std::string& id) {
  return store_.find(user_id, id, clock_());
}

bool Attachments::remove(const std::string& user_id, const std::string& id) {
  // The file is removed only after the user's record is deleted; errors removing the file are
  // ignored. If the worker is reading it at the time, its finish then matches no row.
  if (!store_.remove(user_id, id)) return false;
  std::error_code ec;
  fs::remove(file_of(id), ec);
  return true;
}

void Attachments::sweep() {
  // Expired records are deleted first, then their files.
  for (const auto& id : store_.remove_expired(clock_())) {
    std::error_code ec;
    fs::remove(file_of(id), ec);
  }
  std::error_code ec;
  // Then every remaining .bin file is checked, with its stem taken as an attachment id.
  for (fs::directory_iterator it(dir_, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& p = it->path();
    if (p.extension() != ".bin") continue;
    std::string id = p.stem().string();
    {
      // A file whose record is still being written belongs to an upload in progress.
      std::lock_guard lock(mu_);
      bool queued = false;
      for (const auto& q : queue_) queued = queued || q == id;
      if (queued) continue;
    }
    // exists ignores owner and expiry; a file survives as long as any record has its id.
    if (!store_.exists(id)) {
      std::error_code rm;
      // Only files older than a minute: an upload writes its file just before its record.
      auto age = fs::file_time_type::clock::now() - fs::last_write_time(p, rm);
      // When the file's age cannot be read, rm is set and the file is kept.
      if (!rm && age > std::chrono::minutes(1)) fs::remove(p, rm);
    }
  }
}

void Attachments::wait_idle() {
  std::unique_lock lock(mu_);
  // Returns once the queue is empty and the worker is not inside process().
  idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

std::optional<AttachmentContent> Attachments::ready_attachment(const std::string& user_id,
                                                               const std::string& id) {
  auto r = store_.find(user_id, id, clock_());
  if (!r || r->status != "READY") return std::nullopt;
  // Each lookup reads the clock, so an attachment that expires between the two lookups gives
  // nothing.
  auto text = store_.text_of(user_id, id, clock_());
  if (!text) return std::nullopt;
  return AttachmentContent{r->id, r->filename, r->mime_type, r->page_count, std::move(*text)};
}

void Attachments::work(const std::stop_token& stop) {
  for (;;) {
    std::string id;
    {
      std::unique_lock lock(mu_);
      // busy_ is cleared after every processed id, and idle waiters are woken when nothing is
      // left.
      busy_ = false;
      if (queue_.empty()) idle_.notify_all();
      // The wait returns false once a stop is requested. Ids still queued stay PROCESSING and are
      // queued again by the next constructor.
      if (!wake_.wait(lock, stop, [this] { return !queue_.empty(); })) return;
      id = queue_.front();
      queue_.pop_front();
      busy_ = true;
    }
    try {
      // When processing throws, the error is logged and the record stays PROCESSING until the next
      // start queues it again.
      process(id);
    } catch (const std::exception& e) {
      log::write("attachment " + id + " could not be processed: " + e.what());
    }
  }
}

void Attachments::process(const std::string& id) {
  auto data = util::read_file(file_of(id));
  if (!data) {
    store_.finish(id, "FAILED", std::nullopt, std::string("file_missing"), std::nullopt);
    return;
  }
  // The kind is sniffed from the bytes themselves, not taken from the upload.
  auto kind = sniff(*data);
  if (!kind) {
    store_.finish(id, "FAILED", std::nullopt, std::string("unreadable"), std::nullopt);
    return;
  }
  if (*kind != FileKind::pdf) {
    // Images carry no text to read; their kind was checked at upload.
    store_.finish(id, "READY", std::nullopt, std::nullopt, std::string());
    return;
  }
  auto pdf = read_pdf(*data, limits_.max_text);
  if (auto* problem = std::get_if<PdfProblem>(&pdf)) {
    // Encrypted and page-less PDFs get their own codes; every other problem is reported as
    // "unreadable".
    std::string code = *problem == PdfProblem::encrypted  ? "encrypted"
                       : *problem == PdfProblem::no_pages ? "no_pages"
                                                          : "unreadable";
    store_.finish(id, "FAILED", std::nullopt, code, std::nullopt);
    return;
  }
  auto& content = std::get<PdfContent>(pdf);
  store_.finish(id, "READY", content.page_count, std::nullopt, std::move(content.text));
}

}  // namespace vexa::server::assistant::attachments
