/*
 * Runs one HTTP or HTTPS request through libcurl on the calling thread and follows redirects by
 * hand, so that every hop is checked against the URL scope and the shared time budget. perform
 * builds a fresh easy handle for each hop. An Exchange shared with the header, body and progress
 * callbacks carries the parsed head, the cancel flag and the observer. The header callback decides
 * whether a response is a redirect and reports the final head once, and the body callback forwards
 * data only for that final response. After each hop, perform either returns or takes the next URL
 * from curl and adjusts the method.
 */
#include "net/transfer.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <mutex>

namespace vexa::host::net {

namespace {

// The check runs once hop has reached 10, so up to ten redirects are followed and an eleventh
// fails.
constexpr int kMaxRedirects = 10;

// curl_global_init must run once before any handle is made and is not itself thread-safe, so
// call_once guards it for every thread that calls perform.
void global_init() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Strips whitespace at both ends, including the CR LF that ends each header line curl passes in.
std::string trim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return std::string(text);
}

// Only these statuses count as redirects; a 300 or 304 response becomes the final one.
bool is_redirect(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// State shared by the three callbacks of one hop. perform makes a new one per hop, so nothing
// carries over from a redirect response.
struct Exchange {
  TransferObserver* observer = nullptr;
  const std::atomic<bool>* cancelled = nullptr;
  bool follow = true;
  std::string url;
  ResponseHead head;
  // Set once on_head has been called, so it is never called twice for a hop.
  bool head_done = false;
  // True while the current response is a redirect to be followed; its body is then skipped.
  bool redirecting = false;
  // Set when the observer's on_data returned false, so that write error can be told apart from a
  // failure.
  bool observer_stopped = false;
};

// curl calls this once per header line, the status line and the closing blank line included;
// returning anything other than the line's length would abort the transfer.
std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
  auto* exchange = static_cast<Exchange*>(user);
  const std::string_view line(data, size * count);
  if (line.starts_with("HTTP/")) {
    // A new response starts (interim 1xx answers and redirects come before the final one).
    exchange->head = ResponseHead{};
    const auto first = line.find(' ');
    if (first != std::string_view::npos) {
      // For example, "HTTP/1.1 200 OK\r\n" has its first space at 8, so the status is "200" from 9
      // and the text starts at 13, giving "OK" once trimmed; "HTTP/2 200\r\n" leaves the text
      // empty.
      exchange->head.status = std::atoi(std::string(line.substr(first + 1, 3)).c_str());
      if (line.size() > first + 5) exchange->head.status_text = trim(line.substr(first + 5));
    }
    return line.size();
  }
  // The blank line ends one response's headers. Interim 1xx responses are passed over, so a head
  // is reported only for a real response.
  if (trim(line).empty()) {
    const int status = exchange->head.status;
    if (status >= 100 && status < 200) return line.size();
    // Without follow_redirects, a 3xx response is final and reaches the observer like any other.
    exchange->redirecting = exchange->follow && is_redirect(status);
    if (!exchange->redirecting && !exchange->head_done) {
      exchange->head_done = true;
      exchange->head.url = exchange->url;
      for (const auto& [name, value] : exchange->head.headers) {
        if (name == "content-length") {
          // A value that is not a number leaves content_length empty rather than failing the
          // transfer.
          try {
            exchange->head.content_length = std::stoull(value);
          } catch (...) {
          }
        }
      }
      exchange->observer->on_head(exchange->head);
    }
    return line.size();
  }
  const auto colon = line.find(':');
  if (colon != std::string_view::npos) {
    // Names are lower-cased so the content-length match above works however the server spelled
    // them; lines without a colon are dropped.
    std::string name = trim(line.substr(0, colon));
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    exchange->head.headers.emplace_back(std::move(name), trim(line.substr(colon + 1)));
  }
  return line.size();
}

// Returning fewer bytes than given makes curl stop with CURLE_WRITE_ERROR, which perform then
// reports as a cancellation.
std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto* exchange = static_cast<Exchange*>(user);
  const std::size_t length = size * count;
  // A redirect's own body is read and thrown away, so the observer sees only the final response.
  if (exchange->redirecting) return length;
  if (exchange->cancelled->load()) return 0;
  if (!exchange->observer->on_data(std::string_view(data, length))) {
    exchange->observer_stopped = true;
    return 0;
  }
  return length;
}

// curl calls this periodically even while no data flows, so a cancel is noticed on a stalled
// connection; a nonzero return aborts with CURLE_ABORTED_BY_CALLBACK.
int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<Exchange*>(user)->cancelled->load() ? 1 : 0;
}

struct CurlDeleter {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct SlistDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

}  // namespace

std::string scope_error(std::string_view url) {
  // Long URLs are cut to 500 characters to keep the message bounded.
  return "url not allowed on the configured scope: " + std::string(url.substr(0, 500));
}

// Accepts 1 to 16 uppercase letters: "GET" and "PATCH" pass, while "get", "M-SEARCH" and an empty
// method fail.
bool valid_method(std::string_view method) {
  return !method.empty() && method.size() <= 16 &&
         std::all_of(method.begin(), method.end(), [](unsigned char c) { return std::isupper(c); });
}

Status perform(const Request& request, const security::UrlScope& scope, TransferObserver& observer,
               const std::atomic<bool>& cancelled) {
  global_init();
  if (!valid_method(request.method)) return Error{"invalid request method \"" + request.method + "\""};
  // These are copies because a redirect replaces the URL, and a 303 can turn the method into GET
  // and drop the body.
  std::string url = request.url;
  std::string method = request.method;
  std::string body = request.body;
  // Credentials go only to the origin the page addressed; a redirect elsewhere loses them.
  const auto first = security::parse_url(url);
  const std::string origin = first ? first->origin() : std::string();
  // One start time for all hops, so the total limit covers redirects too.
  const auto started = std::chrono::steady_clock::now();

  for (int hop = 0;; ++hop) {
    // Scope and cancellation are checked before each hop connects, redirect targets included.
    if (!scope.allows(url)) return Error{scope_error(url)};
    if (cancelled.load()) return Error{"Request cancelled"};
    const auto here = security::parse_url(url);
    const bool same_origin = here && here->origin() == origin;
    long remaining_ms = 0;
    if (request.limits.total.count() > 0) {
      const auto spent =
          std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
      // For example, a total of 10000 ms with 4000 ms spent on the first hop leaves 6000 ms as the
      // next hop's CURLOPT_TIMEOUT_MS. Once nothing is left, the hop fails with curl's timeout
      // text without connecting.
      remaining_ms = static_cast<long>((request.limits.total - spent).count());
      if (remaining_ms <= 0) {
        return Error{"error sending request for url (" + url +
                     "): " + curl_easy_strerror(CURLE_OPERATION_TIMEDOUT)};
      }
    }

    // A new handle per hop, so no option set for an earlier hop carries over.
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl) return Error{"error sending request for url (" + url + "): cannot start a transfer"};
    std::unique_ptr<curl_slist, SlistDeleter> headers;
    for (const auto& [name, value] : request.headers) {
      // Headers that the transfer sets itself, or that would change its framing, are not taken from the page.
      std::string lower = name;
      std::transform(lower.begin(), lower.end(), lower.begin(),
                     [](unsigned char c) { return std::tolower(c); });
      if (lower == "host" || lower == "content-length" || lower == "transfer-encoding" ||
          lower == "connection") {
        continue;
      }
      // Credentials are dropped rather than refused when a hop leaves the first origin; the rest
      // of the request still goes out.
      if ((lower == "authorization" || lower == "cookie" || lower == "proxy-authorization") && !same_origin) {
        continue;
      }
      // A CR or LF anywhere, or a colon in the name, would let one header turn into several, so
      // such a header fails the whole request.
      if (name.find_first_of("\r\n:") != std::string::npos ||
          value.find_first_of("\r\n") != std::string::npos) {
        return Error{"invalid request header \"" + name + "\""};
      }
      // curl drops a header given as "Name:" with nothing after it, so an empty value is written
      // "Name;", which curl sends as a header with no value.
      std::string line = name + (value.empty() ? ";" : ": ");
      line += value;
      // release hands the list to curl_slist_append, which returns the list's head, and reset
      // takes ownership of it again.
      headers.reset(curl_slist_append(headers.release(), line.c_str()));
    }

    Exchange exchange;
    exchange.observer = &observer;
    exchange.cancelled = &cancelled;
    exchange.follow = request.follow_redirects;
    exchange.url = url;

    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    // Only HTTP and HTTPS may be used, whatever scheme the URL or a redirect carries.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    // Keeps curl from using signals for name-lookup timeouts, which it needs when transfers run on
    // threads other than the main one.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, static_cast<long>(request.limits.connect.count()));
    // Zero means no total limit, so the option is left unset.
    if (remaining_ms > 0) curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, remaining_ms);
    if (request.limits.low_speed_bytes > 0 && request.limits.low_speed_time.count() > 0) {
      curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, request.limits.low_speed_bytes);
      curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, static_cast<long>(request.limits.low_speed_time.count()));
    }
    // An empty string asks for every encoding curl supports and has curl decode the body, so the
    // observer receives decoded bytes.
    curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "");
    // curl must not follow redirects itself; the loop does, so each hop passes the scope and
    // header checks.
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &on_header);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &exchange);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &on_body);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &exchange);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &on_progress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &exchange);
    // HEAD asks for headers only, and a plain GET without a body needs no option; any other method
    // is named explicitly.
    if (method == "HEAD") {
      curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    } else if (method != "GET" || !body.empty()) {
      curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, method.c_str());
      // POST, PUT and PATCH always send a body, even an empty one. body outlives
      // curl_easy_perform, which reads it without copying.
      if (!body.empty() || method == "POST" || method == "PUT" || method == "PATCH") {
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.data());
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
      }
    }

    const CURLcode result = curl_easy_perform(c);
    // A cancel shows up either as an abort from the progress callback or as a write error from the
    // body callback.
    if (result == CURLE_ABORTED_BY_CALLBACK || (result == CURLE_WRITE_ERROR && cancelled.load())) {
      return Error{"Request cancelled"};
    }
    if (result == CURLE_WRITE_ERROR && exchange.observer_stopped) return Error{"Request cancelled"};
    if (result != CURLE_OK) {
      return Error{"error sending request for url (" + url + "): " + curl_easy_strerror(result)};
    }

    // A final response whose head the header callback never reported still gets on_head once here,
    // before success.
    if (!exchange.redirecting) {
      if (!exchange.head_done) {
        exchange.head_done = true;
        exchange.head.url = url;
        observer.on_head(exchange.head);
      }
      return success();
    }
    if (hop >= kMaxRedirects) return Error{"error sending request for url (" + url + "): too many redirects"};
    char* next = nullptr;
    // curl resolves the Location header against the current URL and fills in the target it would
    // have followed, even with automatic following off.
    curl_easy_getinfo(c, CURLINFO_REDIRECT_URL, &next);
    if (next == nullptr)
      return Error{"error sending request for url (" + url + "): redirect without a location"};
    const int status = exchange.head.status;
    // A 303 turns any method into GET without a body, while a 301 or 302 does so only for POST;
    // 307 and 308 keep both the method and the body.
    if (status == 303 || ((status == 301 || status == 302) && method == "POST")) {
      method = "GET";
      body.clear();
    }
    url = next;
  }
}

}  // namespace vexa::host::net
