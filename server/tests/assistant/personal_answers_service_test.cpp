// Questions about what the asker brought: their portfolio, their watchlists and their documents, answered by a
// real vexa-server over HTTP on a still market clock. The figures are the portfolio endpoint's, the lists the
// watchlist endpoint's, documents are quoted in their own words, and nobody else's data ever shows.
#include <gtest/gtest.h>

#include "assistant/answerer/numbers.hpp"
#include <chrono>
#include <thread>

#include "assistant/chat_support.hpp"
#include "support/api.hpp"
#include "support/test_server.hpp"
#include "support/upload.hpp"

namespace vexa::server::testing {
namespace {

using Json = nlohmann::json;

// Each test gets its own server and a new guest account. Every call uses that account's bearer
// header auth_ unless another header list is passed.
class PersonalAnswers : public ::testing::Test {
 protected:
  void SetUp() override {
    // The fixed clock keeps prices still, so figures read from an endpoint can be compared exactly
    // with those the assistant reports.
    server_ = std::make_unique<TestServer>(ServerOptions{.extra_args = {"--clock", "fixed:2026-12-15T15:30:00Z"}});
    auth_ = bearer(new_guest(client())["accessToken"]);
  }
  HttpClient client() const { return server_->client(); }
  HttpResponse call(const std::string& method, const std::string& target, const std::optional<Json>& body = {}) {
    // A body is sent as its JSON text; without one the request has no body.
    return client().request(method, target, auth_, body ? std::optional<std::string>(body->dump()) : std::nullopt);
  }
  // The answer's text and the completed output of `tool`.
  std::pair<std::string, Json> ask_about(const std::string& text, const std::string& tool,
                                         const std::string& locale = "en", const HeaderList* as = nullptr) {
    // as, when given, asks the question under another account's headers.
    Answer answer = ask(server_->port(), as ? *as : auth_, question(text, locale));
    EXPECT_EQ(answer.status, 200) << answer.body;
    Json output;
    // Scans every event, so if the tool completes more than once the last completed step's output
    // is kept. The preview arrives as a JSON string and is parsed here.
    for (const auto& e : answer.events)
      if (e.contains("toolStep") && e["toolStep"]["tool"] == tool && e["toolStep"]["status"] == "completed")
        output = Json::parse(e["toolStep"]["output_preview"].get<std::string>());
    // A null output means no completed step for tool was seen; the failure is recorded and the
    // test goes on.
    EXPECT_FALSE(output.is_null()) << tool << " did not complete for: " << text;
    return {answer_text(answer.events), output};
  }

  std::unique_ptr<TestServer> server_;
  HeaderList auth_;
};

TEST_F(PersonalAnswers, APortfolioQuestionValuesTheHoldingsAsThePortfolioEndpointDoes) {
  auto [empty_text, empty] = ask_about("How is my portfolio doing?", "get_portfolio_analysis");
  // Asked before any holding exists, the analysis counts zero and the text says so.
  EXPECT_EQ(empty["count"], 0);
  EXPECT_NE(empty_text.find("no holdings yet"), std::string::npos) << empty_text;

  std::string pid = call("GET", "/portfolio/default").json()["id"];
  ASSERT_EQ(call("POST", "/portfolio/" + pid + "/holdings",
                 Json{{"symbol", "AAPL"}, {"type", "STOCK"}, {"quantity", 10}, {"avgPrice", 150}})
                .status,
            201);
  ASSERT_EQ(call("POST", "/portfolio/" + pid + "/holdings",
                 Json{{"symbol", "BTC-USD"}, {"type", "CRYPTO"}, {"quantity", 0.5}, {"avgPrice", 40000}})
                .status,
            201);
  Json holdings = call("GET", "/portfolio/default").json()["holdings"];
  ASSERT_EQ(holdings.size(), 2u);
  // The expected totals are summed from the portfolio endpoint's own per-holding figures.
  double value = 0, profit = 0;
  for (const auto& h : holdings) {
    value += h["marketValue"].get<double>();
    profit += h["unrealizedPL"].get<double>();
  }

  auto [text, output] = ask_about("How is my portfolio doing?", "get_portfolio_analysis");
  EXPECT_EQ(output["count"], 2);
  // Half a cent of slack allows for rounding between the two sums.
  EXPECT_NEAR(output["totalValue"].get<double>(), value, 0.005);
  EXPECT_NEAR(output["unrealizedPL"].get<double>(), profit, 0.005);
  // Formats the total with numbers::money in dollars and expects that exact string in the answer.
  EXPECT_NE(text.find(assistant::numbers::money(output["totalValue"].get<double>(), "USD")), std::string::npos) << text;
  EXPECT_NE(text.find("| AAPL | 10 |"), std::string::npos) << text;
  EXPECT_NE(text.find("| BTC-USD | 0.5 |"), std::string::npos) << text;
  // The two weights must cover the whole book, within 0.02 to allow for each being rounded.
  EXPECT_NEAR(output["holdings"][0]["weightPercent"].get<double>() + output["holdings"][1]["weightPercent"].get<double>(),
              100, 0.02);

  auto [spanish, same] = ask_about("¿Cómo va mi cartera?", "get_portfolio_analysis", "es");
  // The Spanish question runs the same tool and must report the same total.
  EXPECT_EQ(same["totalValue"], output["totalValue"]);
  EXPECT_NE(spanish.find("Tu cartera vale"), std::string::npos) << spanish;

  // Another account asks the same question and sees an empty book.
  HeaderList other = bearer(new_guest(client())["accessToken"]);
  // The second account asks under its own headers and must not see the first account's holdings.
  auto [other_text, other_output] = ask_about("How is my portfolio doing?", "get_portfolio_analysis", "en", &other);
  EXPECT_EQ(other_output["count"], 0);
  EXPECT_EQ(other_text.find("AAPL"), std::string::npos) << other_text;
}

TEST_F(PersonalAnswers, AWatchlistQuestionQuotesTheListsSymbols) {
  auto [empty_text, empty] = ask_about("What's on my watchlist?", "get_watchlist");
  EXPECT_EQ(empty["count"], 0);
  EXPECT_NE(empty_text.find("watchlists are empty"), std::string::npos) << empty_text;

  std::string list = call("GET", "/watchlists/default").json()["id"];
  for (const char* symbol : {"MSFT", "NVDA"}) {
    int status = call("POST", "/watchlists/" + list + "/items", Json{{"symbol", symbol}, {"type", "STOCK"}}).status;
    // Adding an item may answer 200 or 201, and both count as success.
    ASSERT_TRUE(status == 200 || status == 201) << status;
  }
  auto [text, output] = ask_about("¿Qué tal va mi lista?", "get_watchlist", "es");
  // The symbols come back in the order they were added.
  EXPECT_EQ(output["symbols"], Json::array({"MSFT", "NVDA"}));
  Json quote = call("GET", "/stocks/quote/MSFT").json();
  // On the still clock, the tool's price for the first symbol equals the quote endpoint's price.
  EXPECT_EQ(output["quotes"][0]["price"], quote["price"]);
  EXPECT_NE(text.find(assistant::numbers::price(quote["price"].get<double>())), std::string::npos) << text;
  EXPECT_NE(text.find("Tus listas siguen 2 símbolos"), std::string::npos) << text;
}

TEST_F(PersonalAnswers, AQuestionAboutADocumentQuotesItsText) {
  // Takes the raw token from the first header in auth_ by dropping its Bearer prefix.
  std::string token = auth_[0].second.substr(std::string("Bearer ").size());
  // The angle brackets in the file name let a later check confirm the name never appears raw in
  // the answer.
  auto uploaded = upload_file(client(), token, "q3 <report>.pdf", "application/pdf",
                              tiny_pdf({"Quarterly revenue grew 12 percent.", "Second page outlook"}));
  ASSERT_EQ(uploaded.status, 200) << uploaded.body;
  std::string id = uploaded.json()["id"];
  // Polls every 25 ms, at most 400 times (about ten seconds), while the attachment is still
  // processing.
  for (int i = 0; i < 400 && call("GET", "/attachments/" + id).json()["status"] == "PROCESSING"; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  ASSERT_EQ(call("GET", "/attachments/" + id).json()["status"], "READY");

  Json body = question("Summarise this document");
  body["attachmentIds"] = Json::array({id});
  Answer answer = ask(server_->port(), auth_, body);
  ASSERT_EQ(answer.status, 200) << answer.body;
  std::string text = answer_text(answer.events);
  EXPECT_NE(text.find("(2 pages)"), std::string::npos) << text;
  // The text of both pages is quoted on one line, joined by a space.
  EXPECT_NE(text.find("> Quarterly revenue grew 12 percent. Second page outlook"), std::string::npos) << text;
  EXPECT_EQ(text.find("<report>"), std::string::npos) << "the file name is shown as text: " << text;

  // Beside a market question the document is quoted after the figures.
  body = question("What is AAPL trading at?");
  body["attachmentIds"] = Json::array({id});
  std::string both = answer_text(ask(server_->port(), auth_, body).events);
  // The market figures come first, so AAPL appears before the quoted revenue line.
  EXPECT_LT(both.find("AAPL"), both.find("Quarterly revenue grew"));
}

}  // namespace
}  // namespace vexa::server::testing
