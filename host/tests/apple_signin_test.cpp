/*
 * Tests the Apple sign-in bridge from end to end against a scripted platform. Each test sets a
 * Script and calls the C bridge from an async worker. The test thread pumps the platform's main
 * queue until the worker's answer is ready. The tests check the JSON for each credential or error,
 * the request built from the nonce, the wait bound, and how convert_answer turns bridge text into
 * command results. The fixture installs the platform globally and restores both the platform and
 * the bound after each test.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <future>
#include <mutex>
#include <thread>

#include "plugins/apple_signin/apple_signin_plugin.hpp"
#include "plugins/apple_signin/auth_platform.hpp"
#include "plugins/apple_signin/bridge.h"
#include "plugins/apple_signin/bridge_json.hpp"
#include "support/fake_host.hpp"

namespace vexa::host::plugins::apple_signin {
namespace {

using namespace std::chrono_literals;

// What the scripted sheet does when the requests are performed.
struct Script {
  // With never, perform_requests reports nothing, so only the wait bound can end the sign-in. With
  // twice, a success is followed by a cancel.
  enum class Kind { credential, error, never, twice } kind = Kind::never;
  Credential credential = AppleIdCredential{};
  AuthorizationError error;
};

// The system framework, scripted: main-thread work queues up until the test's thread (the "main" thread)
// runs it, while the bridge's caller waits on its own thread.
class ScriptedPlatform : public AuthPlatform, public std::enable_shared_from_this<ScriptedPlatform> {
 public:
  Script script;
  // Every request in the order it was made, so tests can read each request's nonce and scopes.
  std::vector<AuthorizationRequest> requests;
  // This is weak, so a test can see whether the delegate still lives after the bridge has given
  // up.
  std::weak_ptr<AuthorizationDelegate> last_delegate;

  bool supported() const override { return true; }
  // Tasks only queue here; none runs until pump drains the queue on the test thread.
  void run_on_main(std::function<void()> task) override {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(task));
  }
  bool on_main_thread() const override { return std::this_thread::get_id() == main_; }
  // The padding with spaces means the expected 'Ann Bell' shows that the bridge trims the name. An
  // empty PersonName formats to spaces only.
  std::string format_name(const PersonName& name) const override {
    std::string out;
    for (const auto& part : {name.given, name.family}) {
      if (part) out += (out.empty() ? "" : " ") + *part;
    }
    return "  " + out + "  ";
  }

  std::shared_ptr<AuthorizationController> make_controller(
      AuthorizationRequest request, std::weak_ptr<AuthorizationDelegate> delegate) override {
    requests.push_back(request);
    last_delegate = delegate;
    struct Controller : AuthorizationController {
      Controller(ScriptedPlatform& p, std::weak_ptr<AuthorizationDelegate> d)
          : platform(p), delegate(std::move(d)) {}
      void perform_requests() override {
        const Script& s = platform.script;
        if (s.kind == Script::Kind::never) return;
        // Reports later, from the main loop, as the system does.
        platform.run_on_main([d = delegate, s] {
          auto live = d.lock();
          // When the delegate has already been released, the report is dropped without a call.
          if (!live) return;
          if (s.kind == Script::Kind::error) {
            live->did_fail(s.error);
          } else {
            live->did_complete(s.credential);
            if (s.kind == Script::Kind::twice)
              live->did_fail({std::string(kAuthorizationErrorDomain), kCanceled, "x"});
          }
        });
      }
      ScriptedPlatform& platform;
      std::weak_ptr<AuthorizationDelegate> delegate;
    };
    // Controller keeps a reference to this platform, so the platform must outlive every
    // controller; the fixture's shared_ptr keeps it alive.
    return std::make_shared<Controller>(*this, std::move(delegate));
  }

  // Runs the main queue until `done` is ready.
  template <typename T>
  T pump(std::future<T>& done) {
    // Whichever thread pumps becomes the main thread for on_main_thread.
    main_ = std::this_thread::get_id();
    // The loop polls every millisecond. Swapping the queue out under the lock lets running tasks
    // queue more work without deadlock; that work runs on the next pass.
    while (done.wait_for(1ms) != std::future_status::ready) {
      std::deque<std::function<void()>> tasks;
      {
        std::lock_guard lock(mutex_);
        tasks.swap(queue_);
      }
      for (auto& task : tasks) task();
    }
    return done.get();
  }

 private:
  std::mutex mutex_;
  std::deque<std::function<void()>> queue_;
  std::thread::id main_;
};

class AppleSignInTest : public ::testing::Test {
 protected:
  // The 5s bound stays well above how long a scripted answer takes, so only the test with a
  // never-answering sheet times out.
  AppleSignInTest() : platform(std::make_shared<ScriptedPlatform>()) {
    install_platform(platform);
    set_wait_bound(5s);
  }
  ~AppleSignInTest() override {
    install_platform(nullptr);
    set_wait_bound(kDefaultWaitBound);
  }
  // The bridge's answer, called from a worker as the command does.
  std::string sign_in(const char* nonce) {
    // The bridge blocks its caller until the sheet answers, so it runs on a worker while this
    // thread pumps. A null return becomes '<null>', and the text is freed with the bridge's own
    // function.
    auto done = std::async(std::launch::async, [nonce] {
      char* text = apple_signin_sign_in(nonce);
      std::string out = text != nullptr ? text : "<null>";
      apple_signin_free_string(text);
      return out;
    });
    return platform->pump(done);
  }
  std::shared_ptr<ScriptedPlatform> platform;
};

AppleIdCredential credential(bool with_details) {
  AppleIdCredential c;
  c.user = "001234.abcd";
  c.identity_token = "eyJ.token.sig";
  if (with_details) {
    c.authorization_code = "c0de";
    c.email = "ann@example.com";
    PersonName name;
    name.given = "Ann";
    name.family = "Bell";
    c.full_name = name;
  }
  return c;
}

TEST_F(AppleSignInTest, SuccessWithAndWithoutEmailAndName) {
  platform->script = {Script::Kind::credential, credential(true), {}};
  // Every detail appears, in a fixed key order; the name parts come from format_name, trimmed.
  EXPECT_EQ(
      sign_in("nonce"),
      R"({"userIdentifier":"001234.abcd","identityToken":"eyJ.token.sig","authorizationCode":"c0de","email":"ann@example.com","fullName":"Ann Bell"})");

  platform->script = {Script::Kind::credential, credential(false), {}};
  // A null nonce is accepted. Missing details come back as JSON null, not as absent keys.
  const std::string bare = sign_in(nullptr);
  EXPECT_EQ(
      bare,
      R"({"userIdentifier":"001234.abcd","identityToken":"eyJ.token.sig","authorizationCode":null,"email":null,"fullName":null})");
  const auto converted = convert_answer(bare.c_str());
  ASSERT_TRUE(converted.ok());
  EXPECT_TRUE((*converted)["email"].is_null());
  EXPECT_EQ((*converted)["identityToken"], "eyJ.token.sig");

  // An empty formatted name is no name.
  auto blank = credential(false);
  // An empty PersonName formats to spaces only; once trimmed it is empty, so fullName is null.
  blank.full_name = PersonName{};
  platform->script = {Script::Kind::credential, blank, {}};
  EXPECT_NE(sign_in(nullptr).find(R"("fullName":null)"), std::string::npos);
}

TEST_F(AppleSignInTest, TheSheetGetsTheNonceDigestAndFixedScopes) {
  platform->script = {Script::Kind::credential, credential(false), {}};
  sign_in("abc");
  sign_in(std::string(1000, 'n').c_str());
  sign_in(nullptr);
  ASSERT_EQ(platform->requests.size(), 3u);
  // The request never carries the raw nonce; for any nonce length it carries a 64-character
  // lowercase hex digest.
  EXPECT_EQ(platform->requests[0].nonce, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  ASSERT_TRUE(platform->requests[1].nonce);
  EXPECT_EQ(platform->requests[1].nonce->size(), 64u);
  EXPECT_EQ(platform->requests[1].nonce->find_first_not_of("0123456789abcdef"), std::string::npos);
  // A null nonce leaves the request's nonce empty instead of carrying a digest of nothing.
  EXPECT_FALSE(platform->requests[2].nonce) << "no nonce, none in the request";
  EXPECT_EQ(platform->requests[0].scopes, (std::vector<std::string>{"fullName", "email"}));
}

TEST_F(AppleSignInTest, ErrorCodesMapToTheirAnswers) {
  const std::string domain(kAuthorizationErrorDomain);
  struct Case {
    AuthorizationError error;
    std::string command_failure;
  };
  // Known codes in the authorization domain get their own prefix, and a cancel also gets a fixed
  // message. Any other code, such as 1006, or any other domain falls back to auth_error with the
  // system's message.
  const Case cases[] = {
      {{domain, kCanceled, "The operation was canceled."}, "user_cancelled: User cancelled Apple Sign-In"},
      {{domain, kFailed, "Authorization failed"}, "auth_failed: Authorization failed"},
      {{domain, kInvalidResponse, "Bad response"}, "invalid_response: Bad response"},
      {{domain, kNotHandled, "Not handled"}, "not_handled: Not handled"},
      {{domain, kUnknown, "Unknown"}, "unknown: Unknown"},
      {{domain, 1006, "Something new"}, "auth_error: Something new"},
      {{"NSURLErrorDomain", kCanceled, "Offline"}, "auth_error: Offline"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command_failure);
    platform->script = {Script::Kind::error, {}, c.error};
    const std::string answer = sign_in("n");
    const auto converted = convert_answer(answer.c_str());
    ASSERT_FALSE(converted.ok());
    EXPECT_EQ(converted.error().message, c.command_failure);
  }
}

TEST_F(AppleSignInTest, MissingTokenAndWrongCredential) {
  auto no_token = credential(true);
  no_token.identity_token.reset();
  auto not_utf8 = credential(true);
  // A token that is not valid UTF-8 is answered the same way as no token at all.
  not_utf8.identity_token = std::string("\xff\xfe token");
  for (const auto& c : {no_token, not_utf8}) {
    platform->script = {Script::Kind::credential, c, {}};
    EXPECT_EQ(sign_in("n"),
              R"({"error":"Apple did not return an identity token","code":"missing_id_token"})");
  }
  platform->script = {Script::Kind::credential, OtherCredential{"password"}, {}};
  EXPECT_EQ(sign_in("n"), R"({"error":"Unexpected credential type","code":"invalid_credential"})");
}

TEST_F(AppleSignInTest, ASheetThatNeverAnswersEndsAtTheBound) {
  // A short bound makes the never-answering sheet time out quickly.
  set_wait_bound(200ms);
  platform->script = {Script::Kind::never, {}, {}};
  EXPECT_EQ(sign_in("n"), R"({"error":"Apple Sign-In timed out","code":"timeout"})");
  // The report arriving afterwards goes nowhere and harms nothing.
  auto delegate = platform->last_delegate.lock();
  // After the timeout the delegate still holds itself alive, so a late report reaches a live
  // object and is ignored. Once that report arrives, only the test's lock holds it.
  ASSERT_TRUE(delegate) << "the delegate keeps itself alive until it has finished";
  delegate->did_complete(credential(false));
  delegate.reset();
  EXPECT_TRUE(platform->last_delegate.expired()) << "released once it finished";
}

TEST_F(AppleSignInTest, OnlyTheFirstCompletionCounts) {
  // The cancel that follows the success is ignored, so the answer is the credential.
  platform->script = {Script::Kind::twice, credential(false), {}};
  EXPECT_NE(sign_in("n").find("userIdentifier"), std::string::npos);
}

TEST(AppleSignInBridge, ErrorResponseIsValidJsonWhateverTheMessage) {
  const std::string text = error_response("He said \"no\"\\\nthen\rleft\ttoo", "co\"de\\");
  EXPECT_EQ(text, R"({"error":"He said \"no\"\\ then left\u0009too","code":"co\"de\\"})");
  const Json parsed = Json::parse(text);
  EXPECT_EQ(parsed["error"], "He said \"no\"\\ then left\ttoo");
  EXPECT_EQ(parsed["code"], "co\"de\\");
}

TEST(AppleSignInBridge, CommandConversionOfTheAnswer) {
  struct Case {
    const char* answer;
    const char* failure;
  };
  // The cases are a null answer, an error without a code (reported as 'unknown'), text that does
  // not parse, a missing identityToken, and an email of the wrong type. Each is checked by prefix.
  const Case cases[] = {
      {nullptr, "Apple Sign-In FFI returned null"},
      {R"({"error":"No result from Apple Sign-In","code":"no_result"})",
       "no_result: No result from Apple Sign-In"},
      {R"({"error":"Something"})", "unknown: Something"},
      {"not json", "JSON parse error: "},
      {R"({"userIdentifier":"u"})", "JSON parse error: missing field `identityToken`"},
      {R"({"userIdentifier":"u","identityToken":"t","email":5})",
       "JSON parse error: invalid type for `email`"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.failure);
    const auto converted = convert_answer(c.answer);
    ASSERT_FALSE(converted.ok());
    EXPECT_TRUE(converted.error().message.starts_with(c.failure)) << converted.error().message;
  }
  // Only the two required fields are present; every optional field is filled with null.
  const auto ok = convert_answer(R"({"userIdentifier":"u","identityToken":"t"})");
  ASSERT_TRUE(ok.ok());
  EXPECT_EQ(
      *ok,
      Json::parse(
          R"({"userIdentifier":"u","identityToken":"t","authorizationCode":null,"email":null,"fullName":null})"));
}

TEST(AppleSignInPlugin, ThisPlatformIsNotSupported) {
  testing::TempDir dir;
  testing::FakeHost host(dir.path());
  AppleSignInPlugin plugin;
  plugin.attach(host.router(), host);
  // No platform installed: the truth is "not supported", and signing in fails clearly.
  install_platform(nullptr);
  EXPECT_EQ(host.call("plugin:apple-signin|is_supported").value, (Json{{"supported", false}}));
  const auto attempt = host.call("plugin:apple-signin|sign_in", {{"nonce", "n"}});
  ASSERT_FALSE(attempt.ok);
  EXPECT_TRUE(attempt.error.starts_with("auth_error: ")) << attempt.error;
}

}  // namespace
}  // namespace vexa::host::plugins::apple_signin
