/*
 * Serves a signed-in user's activity log over HTTP and cleans each entry before it reaches the
 * store. Activity::record bounds and normalizes an ActivityEntry: one-line strings, a known icon,
 * an uppercased ticker, and size-capped detail and preview. It then upserts the entry under a
 * fresh random id and trims the user's rows every 32nd new insert. The read routes page through
 * the store with a "<millis>.<id>" cursor built from the last item returned. The dev route builds
 * an entry from a JSON body and passes it through the same record call, so both writers share the
 * same cleaning.
 */
#include "assistant/activity/routes.hpp"

#include <algorithm>
#include <array>
#include <cctype>

#include "http/body.hpp"
#include "http/json.hpp"
#include "http/query.hpp"
#include "util/checked.hpp"
#include "util/crypto.hpp"

namespace vexa::server::assistant::activity {

using http::Json;
using http::Request;
using http::Response;

namespace {

// Sent as a 400 "invalid_cursor" when a non-empty `before` parameter does not parse through
// read_cursor.
constexpr text::Text bad_cursor{"before is not a cursor this server gave",
                                "before no es un cursor dado por este servidor"};
constexpr text::Text item_not_found{"Activity item not found", "Elemento de actividad no encontrado"};
constexpr text::Text verb_required{"verb is required", "Falta verb"};

// Allow-list for icons: record keeps an entry's icon only when it matches one of these exactly and
// otherwise stores "activity".
constexpr std::array<std::string_view, 15> icons = {
    "activity", "chart-line", "file-text", "calendar", "newspaper", "layers", "eye-off", "user-check",
    "landmark", "folder",     "globe",     "filter",   "briefcase", "flag",   "search"};

// At most `max` bytes of UTF-8 on one line.
std::string one_line(std::string_view s, std::size_t max) {
  // Newlines, carriage returns and tabs become spaces first, so the byte count checked below is
  // the count after replacement.
  std::string out;
  for (char c : s) out.push_back(c == '\n' || c == '\r' || c == '\t' ? ' ' : c);
  if (out.size() > max) {
    // Backs off from position `max` over UTF-8 continuation bytes (10xxxxxx) so a multi-byte
    // character is dropped whole. With max 3, "abé" (a, b, 0xC3, 0xA9) has a continuation byte at
    // index 3, so "ab" is kept.
    std::size_t at = max;
    while (at > 0 && (static_cast<unsigned char>(out[at]) & 0xC0) == 0x80) --at;
    out.resize(at);
  }
  return out;
}

// The same UTF-8-aware truncation as one_line, without flattening line breaks; strings already
// within `max` bytes are returned unchanged.
std::string cut(std::string_view s, std::size_t max) {
  if (s.size() <= max) return std::string(s);
  std::size_t at = max;
  while (at > 0 && (static_cast<unsigned char>(s[at]) & 0xC0) == 0x80) --at;
  return std::string(s.substr(0, at));
}

// Accepts 1 to 128 characters, each an ASCII letter or digit, '-' or '_'. Each byte is cast to
// unsigned char so bytes above 0x7F are valid arguments to std::isalnum.
bool id_like(std::string_view t) {
  if (t.empty() || t.size() > 128) return false;
  return std::all_of(t.begin(), t.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
  });
}

// "<milliseconds>.<id>" of the last item of a page.
std::string cursor_of(const ActivityItem& item) { return std::to_string(item.occurred_at) + "." + item.id; }

// Inverse of cursor_of. "1234.ab_c" gives {1234, "ab_c"}. "-5.x" fails the sign check, ".x" fails
// on the empty number, and "12.a.b" fails because the id "a.b" holds a dot. A number part longer
// than 16 characters is refused before parsing.
std::optional<Cursor> read_cursor(std::string_view text) {
  auto dot = text.find('.');
  if (dot == std::string_view::npos || dot == 0 || dot > 16) return std::nullopt;
  Cursor c;
  auto millis = util::parse_integer(text.substr(0, dot));
  if (!millis || *millis < 0) return std::nullopt;
  c.occurred_at = *millis;
  c.id = std::string(text.substr(dot + 1));
  if (!id_like(c.id)) return std::nullopt;
  return c;
}

// Lists pass with_detail false, so detail and outputPreview appear only in single-item and dev
// responses. ticker and toolCallId are added only when set, and occurredAt is formatted from the
// stored milliseconds by util::iso8601.
Json to_json(const ActivityItem& item, bool with_detail) {
  const auto& e = item.entry;
  Json j = {{"id", item.id},      {"source", e.source},
            {"kind", e.kind},     {"category", e.category},
            {"verb", e.verb},     {"icon", e.icon},
            {"status", e.status}, {"occurredAt", util::iso8601(item.occurred_at)},
            {"seen", item.seen}};
  if (e.ticker) j["ticker"] = *e.ticker;
  if (e.tool_call_id) j["toolCallId"] = *e.tool_call_id;
  if (with_detail) {
    if (e.detail) j["detail"] = *e.detail;
    if (e.output_preview) j["outputPreview"] = *e.output_preview;
  }
  return j;
}

}  // namespace

std::string Activity::record(const std::string& user_id, const ActivityEntry& in) {
  ActivityEntry e;
  // An empty tool call id is treated like none, so it is not stored as an empty string.
  if (in.tool_call_id && !in.tool_call_id->empty()) e.tool_call_id = cut(*in.tool_call_id, 128);
  e.source = one_line(in.source.empty() ? "chat" : in.source, 40);
  e.kind = one_line(in.kind.empty() ? "reading" : in.kind, 40);
  e.category = one_line(in.category, 40);
  if (in.ticker && !in.ticker->empty()) {
    std::string t = one_line(*in.ticker, 24);
    // The ticker is cut to 24 bytes before it is uppercased byte by byte. The cast keeps bytes
    // above 0x7F valid for std::toupper.
    for (char& c : t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    e.ticker = t;
  }
  e.verb = one_line(in.verb, 300);
  e.icon = std::find(icons.begin(), icons.end(), in.icon) != icons.end() ? in.icon : "activity";
  e.status = one_line(in.status.empty() ? "done" : in.status, 20);
  // Only JSON objects are kept as detail. The dump replaces invalid UTF-8, and the result is
  // parsed back only when it fits in 16 KiB of serialized text. A larger detail is dropped whole,
  // not truncated.
  if (in.detail && in.detail->is_object()) {
    // Stored and answered as valid UTF-8 whatever the tool produced.
    std::string text = in.detail->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (text.size() <= 16 * 1024) e.detail = nlohmann::json::parse(text);
  }
  if (in.output_preview) e.output_preview = cut(*in.output_preview, 16 * 1024);

  // The fresh id is only a candidate: the store returns the id it actually used, which the next
  // line compares to tell a new row from an existing one.
  std::string new_id = util::random_token(12);
  std::string id = store_.upsert(user_id, e, clock_(), new_id);
  // fetch_add returns the count before this insert, so trimming runs when that count is 31, 63, 95
  // and so on, which is every 32nd new row counted across all users. Only the current user's rows
  // are trimmed to keep_.
  if (id == new_id && added_.fetch_add(1) % 32 == 31) store_.trim(user_id, keep_);
  return id;
}

// Every handler captures `activity` by reference, so the Activity must outlive the route table's
// use of these routes.
void add_routes(api::RouteTable& routes, Activity& activity) {
  routes.add(api::Access::signed_in, "GET", "/activity",
             [&activity](Request& request, const api::Caller& caller) {
               http::QueryReader query(request);
               // limit defaults to 30 with bounds 1 and 100 handed to QueryReader. Any problem it
               // recorded is answered with its refusal before the cursor is read.
               int limit = static_cast<int>(query.integer("limit", 30, 1, 100));
               if (!query.ok()) return query.refusal();
               std::optional<Cursor> before;
               // An absent or empty `before` means the first page.
               if (auto text = request.query_param("before"); text && !text->empty()) {
                 before = read_cursor(*text);
                 if (!before) return http::error_response(request, 400, "invalid_cursor", bad_cursor);
               }
               // One more than asked tells whether another page exists.
               auto items = activity.store().page(caller.user_id(), before, limit + 1);
               // With limit 30, a store answer of 31 items sets `more`, keeps 30, and takes
               // nextCursor from the 30th. Thirty or fewer items give a null nextCursor.
               bool more = static_cast<int>(items.size()) > limit;
               if (more) items.resize(static_cast<std::size_t>(limit));
               Json list = Json::array();
               for (const auto& item : items) list.push_back(to_json(item, false));
               return http::json_response(
                   200, Json{{"items", std::move(list)},
                             {"nextCursor", more ? Json(cursor_of(items.back())) : Json(nullptr)}});
             });

  routes.add(
      api::Access::signed_in, "GET", "/activity/unseen-count",
      [&activity](Request&, const api::Caller& caller) {
        return http::json_response(200, Json{{"count", activity.store().unseen_count(caller.user_id())}});
      });

  routes.add(api::Access::signed_in, "GET", "/activity/{id}",
             [&activity](Request& request, const api::Caller& caller) {
               // Lookups are scoped to the caller's user id, so another user's item id answers 404
               // here. A missing path parameter is looked up as an empty id.
               auto item = activity.store().find(caller.user_id(), request.param("id").value_or(""));
               if (!item) return http::error_response(request, 404, "not_found", item_not_found);
               return http::json_response(200, to_json(*item, true));
             });

  routes.add(api::Access::signed_in, "POST", "/activity/{id}/seen",
             [&activity](Request& request, const api::Caller& caller) {
               // mark_seen reports false for an id the caller does not own or that does not exist,
               // and both answer 404.
               if (!activity.store().mark_seen(caller.user_id(), request.param("id").value_or("")))
                 return http::error_response(request, 404, "not_found", item_not_found);
               return http::json_response(200, Json{{"seen", true}});
             });
}

void add_dev_routes(api::RouteTable& routes, Activity& activity) {
  routes.add(api::Access::signed_in, "POST", "/dev/activity",
             [&activity](Request& request, const api::Caller& caller) {
               // Fields read through BodyReader keep defaults that mirror record's own defaults.
               // The entry then goes through record, which applies the same cleaning the
               // assistant's entries get.
               return http::with_json_body(request, [&](const Json& json) {
                 http::BodyReader body(request, json);
                 ActivityEntry e;
                 e.tool_call_id = body.text("toolCallId");
                 e.source = body.text("source").value_or("chat");
                 e.kind = body.text("kind").value_or("reading");
                 e.category = body.text("category").value_or("");
                 e.ticker = body.text("ticker");
                 auto verb = body.text("verb");
                 e.icon = body.text("icon").value_or("activity");
                 e.status = body.text("status").value_or("done");
                 if (const Json* detail = body.object("detail")) e.detail = *detail;
                 e.output_preview = body.text("outputPreview");
                 // body.ok is checked after every field is read, so a mistyped field anywhere
                 // refuses the request before the verb check or any write.
                 if (!body.ok()) return body.refusal();
                 if (!verb || verb->empty())
                   return http::error_response(request, 400, "invalid_input", verb_required);
                 e.verb = *verb;
                 std::string id = activity.record(caller.user_id(), e);
                 // Reads the item back so the response shows the cleaned, stored form. If the read
                 // finds nothing, only the id is returned.
                 auto item = activity.store().find(caller.user_id(), id);
                 return http::json_response(200, item ? to_json(*item, true) : Json{{"id", id}});
               });
             });
}

}  // namespace vexa::server::assistant::activity
