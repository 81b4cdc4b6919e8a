/*
 * Registers the updater's channel commands. "check" fetches the backend feed and, when it names a
 * newer release for this platform, stores that release as a PendingUpdate resource and answers
 * with its id; "download", "install" and "download_and_install" look the resource up by that id
 * and act on it. All network and file work is posted to the plugin's one-thread TaskPool, and
 * every transfer is given the shared stopping flag so that stop() can cancel it. Collector buffers
 * each response body under a size cap. A PendingUpdate's mutex serializes download and install on
 * one release, so install only ever reads a program that passed verification.
 */
#include "plugins/updater/updater_plugin.hpp"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>

#include "channel/args.hpp"
#include "config/app_info.hpp"
#include "fs/atomic_file.hpp"
#include "net/transfer.hpp"
#include "plugins/updater/package.hpp"
#include "plugins/updater/release_feed.hpp"

namespace vexa::host::plugins::updater {

namespace {

// Caps on the buffered bodies: 1 MiB for the feed and 512 MiB for the package, the size the
// download error message names.
constexpr std::size_t kMaxFeed = 1024 * 1024;
constexpr std::size_t kMaxPackage = 512ull * 1024 * 1024;

// Collects a response body up to a limit, optionally reporting each piece.
class Collector : public net::TransferObserver {
 public:
  // Both callbacks are optional, and an empty one is skipped in on_head and on_data.
  Collector(std::size_t limit, std::function<void(const net::ResponseHead&)> head = {},
            std::function<void(std::size_t)> piece = {})
      : limit_(limit), on_head_(std::move(head)), on_piece_(std::move(piece)) {}

  void on_head(const net::ResponseHead& head) override {
    head_ = head;
    // Only 2xx heads reach the callback, so an error page never emits a Started event; head_ is
    // kept in every case so that callers can read the status.
    if (on_head_ && head.status >= 200 && head.status < 300) on_head_(head);
  }
  bool on_data(std::string_view chunk) override {
    // A chunk that would push the body past the limit is refused whole and not appended. Example:
    // with a 1 MiB limit, a body 10 bytes short of it followed by a 20-byte chunk stays at its old
    // size, and too_large_ is set.
    if (body_.size() + chunk.size() > limit_) {
      too_large_ = true;
      return false;
    }
    body_.append(chunk);
    // Progress is reported once per appended chunk, and only for 2xx responses, the same rule
    // on_head applies.
    if (on_piece_ && head_.status >= 200 && head_.status < 300) on_piece_(chunk.size());
    return true;
  }

  const net::ResponseHead& head() const { return head_; }
  std::string& body() { return body_; }
  bool too_large() const { return too_large_; }

 private:
  std::size_t limit_;
  std::function<void(const net::ResponseHead&)> on_head_;
  std::function<void(std::size_t)> on_piece_;
  net::ResponseHead head_;
  std::string body_;
  bool too_large_ = false;
};

// A release the check found, held by the page by resource id.
struct PendingUpdate : channel::Resource {
  explicit PendingUpdate(Release r) : release(std::move(r)) {}
  Release release;
  // Held for the whole of a download or an install, so a second request on the same id waits for
  // the first and then sees its result.
  std::mutex mutex;
  std::optional<std::string> program;  // downloaded and verified
};

}  // namespace

// The feed transfer gets 30 s in all. The package transfer is ended when it moves under 1024 bytes
// for 30 s, with one hour as the outer bound.
UpdaterLimits default_limits() {
  UpdaterLimits limits;
  limits.feed.connect = std::chrono::seconds(15);
  limits.feed.total = std::chrono::seconds(30);
  limits.package.connect = std::chrono::seconds(15);
  limits.package.low_speed_bytes = 1024;
  limits.package.low_speed_time = std::chrono::seconds(30);
  limits.package.total = std::chrono::hours(1);
  return limits;
}

// The environment override is read only in development builds or under automation. An empty
// variable falls back to the deployment's key, the same as an unset one.
std::string updater_public_key(const config::Deployment& deployment, bool under_automation) {
  if (deployment.development_build || under_automation) {
    if (const char* key = std::getenv("VEXA_UPDATER_PUBLIC_KEY"); key != nullptr && key[0] != '\0')
      return key;
  }
  return std::string(deployment.updater_public_key);
}

UpdaterPlugin::UpdaterPlugin(UpdaterLimits limits) : limits_(limits) {}

UpdaterPlugin::~UpdaterPlugin() { stop(); }

// The flag is set first so that a running transfer sees the cancellation; resetting worker_ then
// leaves it null, and post() treats that as quitting. A second call, as from the destructor after
// the shutdown hook, only sets the flag again and resets a null pointer.
void UpdaterPlugin::stop() {
  stopping_->store(true);
  worker_.reset();
}

void UpdaterPlugin::post(std::function<void()> task, const channel::Reply& reply) {
  // After stop() the request is rejected rather than dropped, so the page's call still gets an
  // answer.
  if (!worker_) return reply.reject("the application is quitting");
  worker_->post(std::move(task));
}

void UpdaterPlugin::attach(channel::Router& router, HostServices& host) {
  // State the handlers share through a shared_ptr, so tasks already posted to the worker keep it
  // alive; stopping points at the same flag stop() sets.
  struct Shared {
    security::UrlScope scope;
    std::string endpoint;
    std::string key;
    UpdaterLimits limits;
    std::shared_ptr<std::atomic<bool>> stopping;
  };
  auto shared = std::make_shared<Shared>(Shared{
      security::http_scope(host.deployment()), std::string(host.deployment().backend_url) + "/updater/latest",
      updater_public_key(host.deployment(), host.under_automation()), limits_, stopping_});
  // Before the stores are saved and the tables closed: nothing of the updater outlives them.
  host.on_shutdown([this] { stop(); });

  router.add("updater", "check", [this, shared, &host](const Json&, const channel::Reply& reply) {
    post(
        [shared, reply, &host] {
          Collector feed(kMaxFeed);
          net::Request request;
          request.url = shared->endpoint;
          request.limits = shared->limits.feed;
          // The stopping flag lets stop() cancel a feed fetch that has stalled.
          const Status fetched = net::perform(request, shared->scope, feed, *shared->stopping);
          if (!fetched) return reply.reject(fetched.error().message);
          const int status = feed.head().status;
          // 204 means the backend has nothing to offer; the page gets null, the same answer it
          // gets for a release that is not newer.
          if (status == 204) return reply.resolve(nullptr);
          if (status < 200 || status >= 300) {
            return reply.reject("update check failed: the server answered " + std::to_string(status));
          }
          auto release = parse_release(Json::parse(feed.body(), nullptr, false), platform_target());
          if (!release) return reply.reject(release.error().message);
          const auto running = Version::parse(config::kVersion);
          // An unparsable running version also answers null, so such a build is never offered an
          // update by check.
          if (!running || !newer_release(*release, *running)) return reply.resolve(nullptr);
          // An empty date or empty notes are sent as JSON null rather than as empty strings.
          const Json answer{{"version", release->version.text()},
                            {"currentVersion", std::string(config::kVersion)},
                            {"date", release->date.empty() ? Json(nullptr) : Json(release->date)},
                            {"body", release->notes.empty() ? Json(nullptr) : Json(release->notes)}};
          // The release moves into the host's resource table; later download and install calls
          // refer to it only by this id.
          const std::uint32_t rid =
              host.resources().add(std::make_shared<PendingUpdate>(std::move(*release)));
          Json with_rid = answer;
          with_rid["rid"] = rid;
          reply.resolve(with_rid);
        },
        reply);
  });

  // Downloads (reporting progress), checks the signature, and keeps the program when it verifies.
  auto download = [shared, &host](const std::shared_ptr<PendingUpdate>& update) -> Status {
    // Held for the whole download, so two download requests on one id fetch only once: the second
    // finds program already set on the next line.
    std::lock_guard lock(update->mutex);
    if (update->program) return success();
    // Without a key nothing could be verified, so the download is refused before any network
    // traffic.
    if (shared->key.empty()) return Error{"no update public key is configured: updates cannot be verified"};
    auto key = common::minisign::parse_public_key(shared->key);
    if (!key) return Error{"the configured update public key is invalid: " + key.error().message};

    auto& events = host.events();
    Collector package(
        kMaxPackage,
        [&events](const net::ResponseHead& head) {
          // Started carries the announced length, or 0 when the response announces none.
          events.emit(kProgressEvent,
                      {{"event", "Started"}, {"data", {{"contentLength", head.content_length.value_or(0)}}}});
        },
        [&events](std::size_t length) {
          events.emit(kProgressEvent, {{"event", "Progress"}, {"data", {{"chunkLength", length}}}});
        });
    net::Request request;
    request.url = update->release.url;
    request.limits = shared->limits.package;
    Status fetched = net::perform(request, shared->scope, package, *shared->stopping);
    if (!fetched) return fetched;
    // A body over kMaxPackage is refused even when the transfer itself reports success.
    if (package.too_large()) return Error{"the update package is larger than 512 MiB"};
    if (package.head().status < 200 || package.head().status >= 300) {
      return Error{"update download failed: the server answered " + std::to_string(package.head().status)};
    }
    // Finished is emitted before verification, so a package that is refused afterwards still
    // produces a Finished event.
    events.emit(kProgressEvent, {{"event", "Finished"}});

    // Nothing from the download is used before its signature, and what the signature says, check out.
    const auto running = Version::parse(config::kVersion);
    // Unlike check, an unparsable running version is an error here, because check_package needs it
    // to require a newer signed version.
    if (!running) return Error{"the running version " + std::string(config::kVersion) + " is invalid"};
    // On refusal the reason is also written to stderr, and program stays empty, so install keeps
    // refusing this update.
    if (auto verified = check_package(*key, update->release, *running, package.body()); !verified) {
      std::fprintf(stderr, "vexa-terminal: update %s refused: %s\n", update->release.version.text().c_str(),
                   verified.error().message.c_str());
      return verified;
    }
    // Only the executable named kExecutableName is taken from the verified package and kept in
    // memory until install.
    auto program = extract_program(package.body(), config::kExecutableName);
    if (!program) return program.error();
    update->program = std::move(*program);
    return success();
  };

  auto install = [&host](const std::shared_ptr<PendingUpdate>& update) -> Status {
    std::lock_guard lock(update->mutex);
    // Install needs an earlier successful download of this same resource.
    if (!update->program) return Error{"the update has not been downloaded"};
    // Written next to the running program and renamed over it: a failure leaves the old one in place.
    if (auto written = fs::write_atomically(host.executable(), *update->program, 0755); !written) {
      return Error{"installing the update failed: " + written.error().message};
    }
    std::fprintf(stderr, "vexa-terminal: update %s installed\n", update->release.version.text().c_str());
    return success();
  };

  // Turns a download or install step into a channel handler. The rid is resolved on the calling
  // thread, and only the step itself is posted to the worker, with the looked-up update captured
  // in the task.
  const auto command = [this, &host](const std::function<Status(const std::shared_ptr<PendingUpdate>&)>& work) {
    return [this, &host, work](const Json& args, const channel::Reply& reply) {
      auto rid = channel::rid_arg(args);
      if (!rid) return reply.reject(rid.error().message);
      auto update = host.resources().get<PendingUpdate>(*rid);
      // A failed lookup is rejected before any work is queued.
      if (!update) return reply.reject(update.error().message);
      post(
          [work, update = *update, reply] {
            if (auto done = work(update); !done) return reply.reject(done.error().message);
            reply.resolve(nullptr);
          },
          reply);
    };
  };
  router.add("updater", "download", command(download));
  router.add("updater", "install", command(install));
  // Runs both steps in one worker task. Install runs only after the download succeeded, and each
  // step takes the update's mutex on its own.
  router.add("updater", "download_and_install",
             command([download, install](const std::shared_ptr<PendingUpdate>& update) -> Status {
               if (auto fetched = download(update); !fetched) return fetched;
               return install(update);
             }));
}

}  // namespace vexa::host::plugins::updater
