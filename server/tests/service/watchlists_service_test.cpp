// Watchlists, their items and the folder tree against the real server.
#include <gtest/gtest.h>

#include <thread>

#include "support/api.hpp"
#include "support/test_server.hpp"

namespace vexa::server::testing {
namespace {
using nlohmann::json;

// One server is shared by all tests in the suite, and each test signs in as a fresh guest. Tests
// are kept apart by user, which is why every direct database count filters on user_id.
class Watchlists : public ::testing::Test {
 protected:
  // Allocated once per suite and freed in TearDownTestSuite. The pointer is reset so nothing reads
  // a freed server afterwards.
  static void SetUpTestSuite() { server_ = new TestServer(); }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  // Each test gets a new guest, so no list, item or folder from an earlier test is visible.
  void SetUp() override {
    json guest = new_guest(client());
    token_ = guest["accessToken"];
    user_id_ = guest["user"]["id"];
  }

  static HttpClient client() { return server_->client(); }
  // Sends an optional JSON body with a bearer token and a JSON content type. When lang is not
  // empty, it adds Accept-Language, which the tests use to get Spanish messages. Because a new
  // client is taken for each call, concurrent calls from threads do not share one.
  static HttpResponse call_as(const std::string& token, const std::string& method, const std::string& target,
                              const std::optional<json>& body = {}, const std::string& lang = "") {
    HeaderList headers = bearer(token);
    headers.emplace_back("Content-Type", "application/json");
    if (!lang.empty()) headers.emplace_back("Accept-Language", lang);
    return client().request(method, target, headers,
                            body ? std::optional<std::string>(body->dump()) : std::nullopt);
  }
  HttpResponse call(const std::string& method, const std::string& target,
                    const std::optional<json>& body = {}) {
    return call_as(token_, method, target, body);
  }
  // Expects 200. The first read for a user creates the "Main" list.
  json all() {
    auto r = call("GET", "/watchlists/all");
    EXPECT_EQ(r.status, 200) << r.body;
    return r.json();
  }
  // Returns an empty string when the response has no id, so the later requests that use it fail
  // visibly.
  std::string create(const std::string& name) {
    auto r = call("POST", "/watchlists", json{{"name", name}});
    EXPECT_EQ(r.status, 201) << r.body;
    return r.json().value("id", "");
  }
  // Accepts 201 for a new item and 200 when the list already holds that asset.
  json add(const std::string& list_id, const std::string& symbol, const std::string& type = "STOCK") {
    auto r = call("POST", "/watchlists/" + list_id + "/items", json{{"symbol", symbol}, {"type", type}});
    EXPECT_TRUE(r.status == 200 || r.status == 201) << r.body;
    return r.json();
  }

  static TestServer* server_;
  std::string token_;
  std::string user_id_;
};
TestServer* Watchlists::server_ = nullptr;

// Each thread writes only its own slot in statuses, so no locking is needed. Alternating i between
// the two endpoints races both first-read paths against each other.
TEST_F(Watchlists, TheFirstReadCreatesOneMainListEvenWhenReadsRace) {
  // Four first reads at once still make one list.
  std::vector<std::thread> readers;
  std::vector<int> statuses(4);
  for (int i = 0; i < 4; ++i)
    readers.emplace_back(
        [&, i] { statuses[i] = call("GET", i % 2 ? "/watchlists/all" : "/watchlists/default").status; });
  for (auto& t : readers) t.join();
  for (int s : statuses) EXPECT_EQ(s, 200);
  // The database holds exactly one watchlist row for this user after the race.
  EXPECT_EQ(count_rows(server_->data_dir(), "SELECT 1 FROM watchlists WHERE user_id = '" + user_id_ + "'"),
            1);

  json lists = all();
  ASSERT_EQ(lists.size(), 1u);
  EXPECT_EQ(lists[0]["name"], "Main");
  EXPECT_EQ(lists[0]["items"], json::array());
  auto def = call("GET", "/watchlists/default");
  EXPECT_EQ(def.json()["id"], lists[0]["id"]);
}

TEST_F(Watchlists, ListsAndItemsKeepTheirOrderAndCarryMarketPrices) {
  std::string main_id = all()[0]["id"];
  // The surrounding spaces are trimmed; the list reads back as "Tech".
  std::string tech = create("  Tech  ");
  // The symbol is trimmed and upper-cased. The item comes back with market data, and its name is
  // the company's name, not the ticker.
  json aapl = add(tech, " aapl ");
  EXPECT_EQ(aapl["symbol"], "AAPL");
  EXPECT_EQ(aapl["assetType"], "STOCK");
  EXPECT_TRUE(aapl["currentPrice"].is_number() && aapl["currentPrice"] > 0) << aapl;
  EXPECT_TRUE(aapl["dayChangePercent"].is_number());
  EXPECT_EQ(aapl["currency"], "USD");
  EXPECT_TRUE(aapl["exchange"].is_string());
  EXPECT_NE(aapl["name"], "AAPL");
  // The catalogue's spelling is stored, so another spelling of the same asset is the same entry.
  json btc = add(tech, "btc", "crypto");
  EXPECT_EQ(btc["symbol"], "BTC-USD");
  EXPECT_EQ(btc["assetType"], "CRYPTO");
  // The catalogue spelling matches the existing item, so it is returned with 200 and the same id,
  // even though the request gives a different type.
  auto again = call("POST", "/watchlists/" + tech + "/items", json{{"symbol", "BTC-USD"}, {"type", "STOCK"}});
  EXPECT_EQ(again.status, 200);
  EXPECT_EQ(again.json()["id"], btc["id"]);
  add(main_id, "MSFT");

  json lists = all();
  ASSERT_EQ(lists.size(), 2u);
  // Main stays first, later lists follow in the order they were created, and items keep the order
  // they were added in.
  EXPECT_EQ(lists[0]["id"], main_id);
  EXPECT_EQ(lists[1]["name"], "Tech");
  ASSERT_EQ(lists[1]["items"].size(), 2u);
  EXPECT_EQ(lists[1]["items"][0]["id"], aapl["id"]);
  EXPECT_EQ(lists[1]["items"][1]["symbol"], "BTC-USD");
  EXPECT_TRUE(lists[1]["items"][1]["currentPrice"].is_number());
  EXPECT_EQ(call("GET", "/watchlists/default").json()["items"][0]["symbol"], "MSFT");

  auto renamed = call("PATCH", "/watchlists/" + tech, json{{"name", "Tech stocks"}});
  ASSERT_EQ(renamed.status, 200) << renamed.body;
  EXPECT_EQ(renamed.json()["name"], "Tech stocks");
  EXPECT_EQ(renamed.json()["items"].size(), 2u);

  std::string item_path = "/watchlists/" + tech + "/items/" + aapl["id"].get<std::string>();
  EXPECT_EQ(call("DELETE", item_path).status, 200);
  // A second delete of the same item finds nothing and answers 404.
  EXPECT_EQ(call("DELETE", item_path).status, 404);
  EXPECT_EQ(all()[1]["items"].size(), 1u);

  EXPECT_EQ(call("DELETE", "/watchlists/" + tech).status, 200);
  // A user always keeps at least one list, so deleting the only remaining one answers 409.
  auto last = call("DELETE", "/watchlists/" + main_id);
  EXPECT_EQ(last.status, 409);
  EXPECT_EQ(last.json()["message"], "Cannot delete the last watchlist");
  lists = all();
  ASSERT_EQ(lists.size(), 1u);
  EXPECT_EQ(lists[0]["items"][0]["symbol"], "MSFT");
  // The items went with their list.
  EXPECT_EQ(
      count_rows(server_->data_dir(), "SELECT 1 FROM watchlist_items WHERE watchlist_id = '" + tech + "'"),
      0);
}

TEST_F(Watchlists, NamesAreUniqueIgnoringCase) {
  all();  // "Main"
  std::string other = create("Ideas");
  // The check ignores case and trims spaces. The message quotes the trimmed name as typed
  // ("main"), not the stored "Main".
  auto dup = call("POST", "/watchlists", json{{"name", " main "}});
  EXPECT_EQ(dup.status, 409);
  EXPECT_EQ(dup.json()["message"], "Watchlist \"main\" already exists");
  create("Índices");
  // Case folding also covers accented letters ("Índices" against "ÍNDICES"). With Accept-Language
  // "es" the message comes back in Spanish.
  auto dup_es = call_as(token_, "POST", "/watchlists", json{{"name", "ÍNDICES"}}, "es");
  EXPECT_EQ(dup_es.status, 409);
  EXPECT_EQ(dup_es.json()["message"], "La lista \"ÍNDICES\" ya existe");
  auto taken = call("PATCH", "/watchlists/" + other, json{{"name", "MAIN"}});
  EXPECT_EQ(taken.status, 409);
  EXPECT_EQ(taken.json()["message"], "Watchlist \"MAIN\" already exists");
  // Its own name in other letters is no clash.
  auto own = call("PATCH", "/watchlists/" + other, json{{"name", "IDEAS"}});
  EXPECT_EQ(own.status, 200);
  EXPECT_EQ(own.json()["name"], "IDEAS");
  // Three lists remain: Main, IDEAS and Índices.
  EXPECT_EQ(all().size(), 3u);
}

TEST_F(Watchlists, EveryBadRequestIsRefusedAndChangesNothing) {
  std::string main_id = all()[0]["id"];
  std::string item_id = add(main_id, "AAPL")["id"];
  std::string spare = create("Spare");

  // Another user's list and item.
  json stranger = new_guest(client());
  std::string their_token = stranger["accessToken"];
  std::string their_list = call_as(their_token, "GET", "/watchlists/all").json()[0]["id"];
  std::string their_item =
      call_as(their_token, "POST", "/watchlists/" + their_list + "/items", json{{"symbol", "TSLA"}})
          .json()["id"];

  // An empty code means only the status and the presence of a message are checked.
  struct Case {
    std::string method;
    std::string path;
    std::optional<json> body;
    int status;
    std::string code;
  };
  const std::string mine = "/watchlists/" + main_id;
  const std::string theirs = "/watchlists/" + their_list;
  // Another user's ids answer 404, the same as ids that do not exist, so the response does not
  // reveal whether someone else's id exists.
  const Case cases[] = {
      // Someone else's ids, and ids that do not exist, are not found.
      {"PATCH", theirs, json{{"name", "Mine now"}}, 404, "not_found"},
      {"DELETE", theirs, {}, 404, "not_found"},
      {"POST", theirs + "/items", json{{"symbol", "AAPL"}}, 404, "not_found"},
      {"DELETE", theirs + "/items/" + their_item, {}, 404, "not_found"},
      {"DELETE", mine + "/items/" + their_item, {}, 404, "not_found"},
      {"DELETE", "/watchlists/" + spare + "/items/" + item_id, {}, 404, "not_found"},  // item of another list
      {"PATCH", "/watchlists/nosuchlist", json{{"name", "X"}}, 404, "not_found"},
      // Ids that this server never hands out.
      {"PATCH", "/watchlists/..", json{{"name", "X"}}, 400, "invalid_id"},
      {"DELETE", "/watchlists/a%20b", {}, 400, "invalid_id"},
      {"DELETE", "/watchlists/a%2Fb", {}, 400, "invalid_id"},
      {"DELETE", "/watchlists/" + std::string(101, 'a'), {}, 400, "invalid_id"},
      {"DELETE", mine + "/items/%3Cscript%3E", {}, 400, "invalid_id"},
      // Names.
      {"POST", "/watchlists", json::object(), 400, "name_required"},
      {"POST", "/watchlists", json{{"name", "   "}}, 400, "name_required"},
      {"POST", "/watchlists", json{{"name", std::string(61, 'x')}}, 400, "name_too_long"},
      {"POST", "/watchlists", json{{"name", "Bell\u0007"}}, 400, "invalid_name"},
      {"POST", "/watchlists", json{{"name", "Two\nlines"}}, 400, "invalid_name"},
      {"POST", "/watchlists", json{{"name", 42}}, 400, "invalid_field"},
      {"PATCH", mine, json{{"name", ""}}, 400, "name_required"},
      // Symbols and classes.
      {"POST", mine + "/items", json::object(), 400, "invalid_symbol"},
      {"POST", mine + "/items", json{{"symbol", ""}}, 400, "invalid_symbol"},
      {"POST", mine + "/items", json{{"symbol", "A A"}}, 400, "invalid_symbol"},
      {"POST", mine + "/items", json{{"symbol", "../../etc"}}, 404, "unknown_symbol"},
      {"POST", mine + "/items", json{{"symbol", std::string(25, 'A')}}, 400, "invalid_symbol"},
      {"POST", mine + "/items", json{{"symbol", 7}}, 400, "invalid_field"},
      {"POST", mine + "/items", json{{"symbol", "AAPL"}, {"type", "BOND"}}, 400, "invalid_type"},
      {"POST", mine + "/items", json{{"symbol", "NOSUCHCO"}}, 404, "unknown_symbol"},
      // Bodies.
      {"POST", "/watchlists", json::array({1}), 400, ""},
      {"PUT", "/watchlists/folders", json::object(), 400, "invalid_folders"},
  };
  // Every refusal carries a string message, including the cases whose code is not checked.
  for (const auto& c : cases) {
    auto r = call(c.method, c.path, c.body);
    EXPECT_EQ(r.status, c.status) << c.method << " " << c.path << " " << r.body;
    if (!c.code.empty()) {
      EXPECT_EQ(r.json()["code"], c.code) << c.method << " " << c.path;
    }
    EXPECT_TRUE(r.json()["message"].is_string()) << c.method << " " << c.path;
  }
  // Truncated JSON sent without a JSON content type is still refused with 400.
  auto malformed = client().request("POST", "/watchlists", bearer(token_), std::string("{\"name\":"));
  EXPECT_EQ(malformed.status, 400);

  // Nothing changed for either user.
  json lists = all();
  // Only the setup remains after all the refusals: Main holding AAPL, plus Spare. The other user
  // still has a single list with one item.
  ASSERT_EQ(lists.size(), 2u);
  EXPECT_EQ(lists[0]["items"].size(), 1u);
  json their_lists = call_as(their_token, "GET", "/watchlists/all").json();
  ASSERT_EQ(their_lists.size(), 1u);
  EXPECT_EQ(their_lists[0]["name"], "Main");
  EXPECT_EQ(their_lists[0]["items"].size(), 1u);
}

TEST_F(Watchlists, SizesAreBounded) {
  std::string main_id = all()[0]["id"];
  // Main plus lists 2 to 50 makes 50, so list 51 is over the limit.
  for (int i = 2; i <= 50; ++i) create("List " + std::to_string(i));
  auto one_more = call("POST", "/watchlists", json{{"name", "List 51"}});
  EXPECT_EQ(one_more.status, 400);
  EXPECT_EQ(one_more.json()["code"], "too_many_watchlists");
  EXPECT_EQ(all().size(), 50u);

  // Fill the list to its bound directly in the database; the next symbol is refused, one it holds is not.
  run_sql(server_->data_dir(),
          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 999) "
          "INSERT INTO watchlist_items (id, watchlist_id, user_id, symbol, asset_type, position, added_at) "
          "SELECT 'filler' || i, '" +
              main_id + "', '" + user_id_ + "', 'X' || i, 'STOCK', i, 0 FROM n");
  // The 999 filler rows plus AAPL bring the list to 1000 items. MSFT is then refused, but "aapl"
  // matches an item already present and still answers 200.
  add(main_id, "AAPL");  // the thousandth
  auto full = call("POST", "/watchlists/" + main_id + "/items", json{{"symbol", "MSFT"}});
  EXPECT_EQ(full.status, 400);
  EXPECT_EQ(full.json()["code"], "too_many_items");
  EXPECT_EQ(call("POST", "/watchlists/" + main_id + "/items", json{{"symbol", "aapl"}}).status, 200);
  EXPECT_EQ(call("GET", "/watchlists/default").json()["items"].size(), 1000u);
}

// PUT replaces the whole tree. On the way it is normalised: symbols are trimmed, upper-cased and
// de-duplicated, keeping the first occurrence (so "aapl", " MSFT", "AAPL" becomes AAPL, MSFT); a
// missing parentId becomes null; a missing expanded becomes true; missing symbols become an empty
// array.
TEST_F(Watchlists, FoldersAreStoredAsAWholeTreeAndReadBackNormalised) {
  EXPECT_EQ(call("GET", "/watchlists/folders").json(), json::array());
  json tree = {{{"id", "folder-1"}, {"name", "Tech"}, {"symbols", {"aapl", " MSFT", "AAPL"}}},
               {{"id", "folder-2"},
                {"name", "Chips"},
                {"parentId", "folder-1"},
                {"expanded", false},
                {"symbols", {"NVDA"}}},
               {{"id", "folder-3"}, {"name", "Empty"}, {"parentId", nullptr}}};
  json stored = {{{"id", "folder-1"},
                  {"name", "Tech"},
                  {"parentId", nullptr},
                  {"expanded", true},
                  {"symbols", {"AAPL", "MSFT"}}},
                 {{"id", "folder-2"},
                  {"name", "Chips"},
                  {"parentId", "folder-1"},
                  {"expanded", false},
                  {"symbols", {"NVDA"}}},
                 {{"id", "folder-3"},
                  {"name", "Empty"},
                  {"parentId", nullptr},
                  {"expanded", true},
                  {"symbols", json::array()}}};
  auto put = call("PUT", "/watchlists/folders", json{{"folders", tree}});
  ASSERT_EQ(put.status, 200) << put.body;
  EXPECT_EQ(put.json(), stored);
  EXPECT_EQ(call("GET", "/watchlists/folders").json(), stored);

  // Builds a folder with a fixed name, so each case below differs only in its ids, parent or
  // symbols.
  auto folder = [](std::string id, json parent, json symbols = json::array()) {
    return json{{"id", std::move(id)},
                {"name", "F"},
                {"parentId", std::move(parent)},
                {"symbols", std::move(symbols)}};
  };
  // Ids built with append: GCC 12 warns wrongly about `"d" + std::to_string(i)` here.
  auto numbered = [](char prefix, int i) { return std::string(1, prefix).append(std::to_string(i)); };
  json too_deep = json::array();
  // A chain of 51 folders, d0 to d50, each the child of the one before, is one level past the
  // depth limit.
  for (int i = 0; i < 51; ++i)
    too_deep.push_back(folder(numbered('d', i), i ? json(numbered('d', i - 1)) : json(nullptr)));
  json too_many = json::array();
  // 501 root folders is one past the folder count limit, which gets its own code.
  for (int i = 0; i < 501; ++i) too_many.push_back(folder(numbered('m', i), nullptr));
  struct Case {
    json folders;
    std::string code;
  };
  const Case bad[] = {
      {"not a list", "invalid_folders"},
      {json::array({folder("a", "b"), folder("b", "a")}), "invalid_folder"},  // a cycle
      {json::array({folder("a", "a")}), "invalid_folder"},                    // its own parent
      {json::array({folder("a", nullptr), folder("c", "b"), folder("b", "c")}), "invalid_folder"},
      {json::array({folder("a", "gone")}), "invalid_folder"},                         // dangling parent
      {json::array({folder("a", nullptr), folder("a", nullptr)}), "invalid_folder"},  // duplicate ids
      {json::array({folder("a", nullptr, "AAPL")}), "invalid_folder"},                // symbols not a list
      {json::array({folder("a", nullptr, {"AAPL", 3})}), "invalid_folder"},
      {json::array({folder("a", nullptr, {"../x y"})}), "invalid_folder"},
      {json::array({folder("../a", nullptr)}), "invalid_folder"},
      {json::array({json{{"id", "a"}, {"name", ""}}}), "invalid_folder"},
      {json::array({json{{"id", "a"}, {"name", "A"}, {"expanded", "yes"}}}), "invalid_folder"},
      {json::array({42}), "invalid_folder"},
      {too_deep, "invalid_folder"},
      {too_many, "too_many_folders"},
  };
  for (const auto& c : bad) {
    auto r = call("PUT", "/watchlists/folders", json{{"folders", c.folders}});
    EXPECT_EQ(r.status, 400) << c.folders.dump().substr(0, 200);
    EXPECT_EQ(r.json()["code"], c.code) << c.folders.dump().substr(0, 200);
  }
  // The message numbers folders by position starting at 1. In a, b, c, folder b is the first one
  // caught in the cycle, at position 2.
  auto cycle = call_as(token_, "PUT", "/watchlists/folders",
                       json{{"folders", {folder("a", nullptr), folder("b", "c"), folder("c", "b")}}}, "es");
  EXPECT_EQ(cycle.json()["message"], "La carpeta 2 está dentro de sus propias subcarpetas");
  // A body past the size limit is refused before it is read.
  auto huge =
      call("PUT", "/watchlists/folders",
           json{{"folders", {folder("a", nullptr, json::array())}}, {"padding", std::string(1100000, 'x')}});
  EXPECT_EQ(huge.status, 413);
  // None of the refusals touched the stored tree; the deepest allowed tree is fine.
  EXPECT_EQ(call("GET", "/watchlists/folders").json(), stored);
  // Dropping the last folder leaves a chain of 50, which is accepted, so 50 levels is the deepest
  // tree allowed.
  too_deep.erase(too_deep.end() - 1);
  EXPECT_EQ(call("PUT", "/watchlists/folders", json{{"folders", too_deep}}).status, 200);
  // Storing an empty tree also removes this user's folder symbol rows.
  EXPECT_EQ(call("PUT", "/watchlists/folders", json{{"folders", json::array()}}).json(), json::array());
  EXPECT_EQ(count_rows(server_->data_dir(),
                       "SELECT 1 FROM watchlist_folder_symbols WHERE user_id = '" + user_id_ + "'"),
            0);
}

TEST_F(Watchlists, AnotherUserSeesNoneOfThem) {
  std::string main_id = all()[0]["id"];
  add(main_id, "AAPL");
  create("Private");
  call("PUT", "/watchlists/folders",
       json{{"folders", {{{"id", "folder-1"}, {"name", "Mine"}, {"symbols", {"AAPL"}}}}}});

  // A full account rather than a guest, to show that lists are scoped by user and not by account
  // type.
  json other = new_account(client(), "watchlists-other@example.com");
  std::string token = other["accessToken"];
  json lists = call_as(token, "GET", "/watchlists/all").json();
  ASSERT_EQ(lists.size(), 1u);
  EXPECT_NE(lists[0]["id"], main_id);
  EXPECT_EQ(lists[0]["name"], "Main");
  EXPECT_EQ(lists[0]["items"], json::array());
  EXPECT_EQ(call_as(token, "GET", "/watchlists/folders").json(), json::array());
  // A name another user has is free.
  EXPECT_EQ(call_as(token, "POST", "/watchlists", json{{"name", "Private"}}).status, 201);

  // Deleting the account takes its lists, items and folders along.
  EXPECT_EQ(call("DELETE", "/users/me").status, 204);
  // Removing the account left no row behind in any of the four watchlist tables for that user.
  for (const char* table : {"watchlists", "watchlist_items", "watchlist_folders", "watchlist_folder_symbols"})
    EXPECT_EQ(count_rows(server_->data_dir(),
                         std::string("SELECT 1 FROM ") + table + " WHERE user_id = '" + user_id_ + "'"),
              0)
        << table;
}

}  // namespace
}  // namespace vexa::server::testing
