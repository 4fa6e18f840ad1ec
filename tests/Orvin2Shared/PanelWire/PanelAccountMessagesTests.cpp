// Account and analytics bodies: keys and defaults through real binary property list bytes, the
// refusal of unknown actions and malformed reports, the panel's reading of a reply, and that the
// secrets of a request never show in its description or in a failed reading.

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Orvin2Shared/PanelWire/Orvin2Command.h"
#include "Orvin2Shared/PanelWire/Orvin2RequestRefusal.h"
#include "Orvin2Shared/PanelWire/PanelAccount.h"
#include "Orvin2Shared/PanelWire/PanelAccountReply.h"
#include "Orvin2Shared/PanelWire/PanelAccountRequest.h"
#include "Orvin2Shared/PanelWire/PanelAnalyticsRequest.h"
#include "Orvin2Shared/PanelWire/PanelProduct.h"
#include "Platform/Coding/JsonCoding.h"
#include "tests/Orvin2Shared/PanelWire/BodyCodingSupport.h"

namespace orvin2 {
namespace {

using namespace panelwiretests;
using platform::Dictionary;
using platform::Value;
using Action = PanelAccountRequest::Action;

// The tests search texts for these two values, so neither may be part of another field's value or
// of a fixed message.
constexpr const char* kPassword = "hunter2-S3cret!";
constexpr const char* kCode = "493817";

// Builds the bare Dictionary that fromRecord and failureOf take, whereas dictionary() in the
// support header gives a Value. Keys are set in the order listed.
Dictionary record(std::initializer_list<std::pair<std::string, Value>> members) {
  Dictionary result;
  for (const auto& [key, value] : members) result.set(key, value);
  return result;
}

// Turns the outcome of reading a reply into a text: the failure's message, or "<succeeded>" when
// read returns. Just PanelAccountFailure is caught, so another exception escapes and fails the
// test. Being a plain function pointer, read accepts lambdas only if they capture nothing.
std::string accountFailureOf(void (*read)(const PanelAccountReply&), const PanelAccountReply& reply) {
  try {
    read(reply);
  } catch (const PanelAccountFailure& failure) {
    return failure.what();
  }
  return "<succeeded>";
}

// ---- PanelAccountRequest ----

TEST(PanelAccountRequestTest, EveryActionTravelsAsItsCaseName) {
  const std::vector<std::pair<Action, std::string>> cases{
      {Action::currentAccount, "currentAccount"},     {Action::signIn, "signIn"},
      {Action::signUp, "signUp"},                     {Action::verifySignUpCode, "verifySignUpCode"},
      {Action::resendSignUpCode, "resendSignUpCode"}, {Action::signOut, "signOut"},
      {Action::beginGoogleLogin, "beginGoogleLogin"}, {Action::finishGoogleLogin, "finishGoogleLogin"},
      {Action::onboardingSkip, "onboardingSkip"},
  };
  // A new action without a row stops the test here, before the loop could pass without having
  // looked at it.
  ASSERT_EQ(cases.size(), platform::allCases<Action>().size());
  for (const auto& [action, text] : cases) {
    EXPECT_EQ(platform::rawValue(action), text);
    EXPECT_EQ(platform::fromRawValue<Action>(text), action);
    const PanelAccountRequest request{action};
    // Fields left out of the initializer stay absent and must write no key, not an empty or null
    // one.
    EXPECT_EQ(keysOf(request), std::vector<std::string>{"action"}) << text;
    EXPECT_EQ(throughBytes(request), request) << text;
  }
}

TEST(PanelAccountRequestTest, AFullRequestRoundTripsAndMissingFieldsReadAsAbsent) {
  const PanelAccountRequest full{Action::signUp, "ana@example.com", kPassword, "Ana", "Lima", kCode, true};
  EXPECT_EQ(keysOf(full), (std::vector<std::string>{"action", "email", "password", "firstName", "lastName", "code",
                                                    "wantsOffers"}));
  EXPECT_EQ(throughBytes(full), full);
  const PanelAccountRequest declined{Action::signUp, "ana@example.com", kPassword, std::nullopt, std::nullopt,
                                     std::nullopt, false};
  // Equality after the trip shows that a declined offer arrives as false; were false dropped like
  // an absent field, the two would differ.
  EXPECT_EQ(throughBytes(declined), declined);

  // Present but empty is not absent.
  const PanelAccountRequest empties{Action::signIn, "", ""};
  EXPECT_EQ(throughBytes(empties), empties);

  const PanelAccountRequest signOut = fromRecord<PanelAccountRequest>(record({{"action", Value("signOut")}}));
  EXPECT_EQ(signOut, PanelAccountRequest{Action::signOut});
}

TEST(PanelAccountRequestTest, AMissingOrUnknownActionOrAWrongKindFailsTheBody) {
  // Unlike a route's kind, an unknown action is not tolerated: it fails the whole body. Actions
  // match by exact letters, so "signout" is not signOut, and no value is converted, so a code sent
  // as a number fails instead of becoming text.
  const std::vector<std::pair<std::string, Dictionary>> cases{
      {"no action", record({{"email", Value("ana@example.com")}})},
      {"letter case", record({{"action", Value("signout")}})},
      {"unknown", record({{"action", Value("deleteAccount")}})},
      {"action not text", record({{"action", Value(std::int64_t{5})}})},
      {"email not text", record({{"action", Value("signIn")}, {"email", Value(true)}})},
      {"code not text", record({{"action", Value("verifySignUpCode")}, {"code", Value(std::int64_t{493817})}})},
  };
  for (const auto& [name, body] : cases) {
    EXPECT_THROW(fromRecord<PanelAccountRequest>(body), platform::DecodingError) << name;
  }
  EXPECT_THROW(fromBytes<PanelAccountRequest>(platform::BinaryPropertyList::encode(Value(platform::Array{}))),
               platform::DecodingError);
}

TEST(PanelAccountRequestTest, TheRouterRefusesAnUnknownActionWithoutShowingTheSecrets) {
  // "SignIn" differs from signIn in its first letter, so the read fails on a record that also
  // holds a password.
  const platform::DecodingError error = failureOf<PanelAccountRequest>(record(
      {{"action", Value("SignIn")}, {"email", Value("ana@example.com")}, {"password", Value(kPassword)}}));
  // The refusal takes the decoding error's text as its detail, so whatever what() says about the
  // record ends up in the message. That error has to name the bad action but must not quote the
  // password.
  const Orvin2RequestRefusal refusal = Orvin2RequestRefusal::badPayload(Orvin2Command::account, error.what());
  EXPECT_EQ(refusal.code, "badPayload");
  // Searching backwards from position 0 can match only there, which makes this a test for how the
  // message begins.
  EXPECT_EQ(refusal.message.rfind("undecodable account request: ", 0), 0u) << refusal.message;
  EXPECT_NE(refusal.message.find("SignIn"), std::string::npos) << refusal.message;
  EXPECT_EQ(refusal.message.find(kPassword), std::string::npos) << refusal.message;
}

TEST(PanelAccountRequestTest, TheDescriptionNamesEverythingButTheSecrets) {
  const PanelAccountRequest request{Action::verifySignUpCode, "ana@example.com", kPassword, "Ana", "Lima", kCode, true};
  std::ostringstream streamed;
  streamed << request;
  // Three ways a request can become text. The last is what GoogleTest prints when a comparison of
  // requests fails, so a printer that showed raw fields would put the secrets into the test log.
  for (const std::string& text : {request.description(), streamed.str(), ::testing::PrintToString(request)}) {
    EXPECT_EQ(text.find(kPassword), std::string::npos) << text;
    EXPECT_EQ(text.find(kCode), std::string::npos) << text;
    EXPECT_NE(text.find("verifySignUpCode"), std::string::npos) << text;
    EXPECT_NE(text.find("ana@example.com"), std::string::npos) << text;
  }
  // Present secrets leave a marker, so a reader can tell that a password was sent without seeing
  // it; the e-mail and names are shown in quotes.
  EXPECT_EQ(request.description(),
            "account request verifySignUpCode email=\"ana@example.com\" password=<redacted> firstName=\"Ana\" "
            "lastName=\"Lima\" code=<redacted> wantsOffers=true");
  // Absent secrets are not mentioned at all.
  EXPECT_EQ(PanelAccountRequest{Action::signOut}.description(), "account request signOut");
}

// ---- PanelAccount and PanelAccountReply ----

TEST(PanelAccountTest, BothKeysAreWrittenAndRequired) {
  const PanelAccount account{"user-42", "ana@example.com"};
  EXPECT_EQ(keysOf(account), (std::vector<std::string>{"userId", "email"}));
  EXPECT_EQ(throughBytes(account), account);
  // An empty account still writes both keys; if empty text were left out, reading it back would
  // fail, as both are required.
  EXPECT_EQ(throughBytes(PanelAccount{}), PanelAccount{});

  // The panel remembers the account as JSON with the same keys.
  EXPECT_EQ(platform::decodeValue<PanelAccount>(platform::JsonCoding::read(platform::JsonCoding::write(account.encode()))), account);

  EXPECT_EQ(failureOf<PanelAccount>(record({{"userId", Value("user-42")}})).kind(),
            platform::DecodingError::Kind::keyNotFound);
  EXPECT_EQ(failureOf<PanelAccount>(record({{"email", Value("ana@example.com")}})).kind(),
            platform::DecodingError::Kind::keyNotFound);
  // An account without its e-mail fails the reply that holds it.
  EXPECT_THROW(fromRecord<PanelAccountReply>(record({{"account", Value(record({{"userId", Value("u")}}))}})),
               platform::DecodingError);
}

TEST(PanelAccountReplyTest, FieldsAreWrittenOnlyWhenPresent) {
  // No field is required, so an empty record is a valid reply, and an empty reply writes an empty
  // record.
  EXPECT_EQ(fromRecord<PanelAccountReply>(Dictionary{}), PanelAccountReply{});
  EXPECT_TRUE(keysOf(PanelAccountReply{}).empty());

  const PanelAccountReply failed = PanelAccountReply::failed(std::string(PanelAccountReply::kUnavailableText));
  EXPECT_EQ(keysOf(failed), std::vector<std::string>{"failure"});
  EXPECT_EQ(throughBytes(failed).failure, "Accounts are not available in this build of the extension.");

  // Values go by position: account, needsCode, page, onboardingSkip, failure. needsCode is false
  // here, yet its key is among those written.
  const PanelAccountReply full{PanelAccount{"user-42", "ana@example.com"}, false,
                               "https://accounts.example.com/o/oauth2/auth?state=abc&x=%20", true, "offline"};
  EXPECT_EQ(keysOf(full), (std::vector<std::string>{"account", "needsCode", "page", "onboardingSkip", "failure"}));
  EXPECT_EQ(throughBytes(full), full);

  // false is a value, not an absence.
  const PanelAccountReply skip{std::nullopt, std::nullopt, std::nullopt, false};
  // An absent optional is not equal to false, so this fails if the key was dropped.
  EXPECT_EQ(throughBytes(skip).onboardingSkip, false);
}

TEST(PanelAccountReplyTest, AValueOfTheWrongKindFailsTheReply) {
  // One row per field. Near misses aren't converted: "yes" is no Boolean, and neither is 1.0.
  const std::vector<std::pair<std::string, Value>> cases{
      {"account", Value("user-42")},   {"needsCode", Value("yes")}, {"page", Value(std::int64_t{1})},
      {"onboardingSkip", Value(1.0)}, {"failure", Value(false)},
  };
  for (const auto& [key, value] : cases) {
    EXPECT_THROW(fromRecord<PanelAccountReply>(record({{key, value}})), platform::DecodingError) << key;
  }
}

TEST(PanelAccountReplyTest, ThePanelReadsFailuresAndRequiredAccounts) {
  // Neither lambda captures anything, so both convert to the function pointer accountFailureOf
  // takes. The cast to void drops the returned account, since only the exception matters.
  const auto requireSuccess = [](const PanelAccountReply& reply) { reply.requireSuccess(); };
  const auto requiredAccount = [](const PanelAccountReply& reply) { (void)reply.requiredAccount(); };
  const PanelAccount ana{"user-42", "ana@example.com"};

  // A failure wins over any other field.
  PanelAccountReply failedWithAccount{ana};
  failedWithAccount.failure = "Wrong e-mail or password.";
  // The reply goes through bytes first, so the order of precedence is checked on what the panel
  // receives.
  EXPECT_EQ(accountFailureOf(requiredAccount, throughBytes(failedWithAccount)), "Wrong e-mail or password.");
  EXPECT_EQ(accountFailureOf(requireSuccess, throughBytes(failedWithAccount)), "Wrong e-mail or password.");

  // With neither failure nor account, requiredAccount throws a general text, while requireSuccess
  // has nothing to object to. Which of the two a caller uses decides whether a missing account is
  // an error.
  EXPECT_EQ(accountFailureOf(requiredAccount, PanelAccountReply{}), "Something went wrong. Please try again.");
  EXPECT_EQ(accountFailureOf(requireSuccess, PanelAccountReply{}), "<succeeded>");
  EXPECT_EQ(throughBytes(PanelAccountReply{ana}).requiredAccount(), ana);

  // A sign-up waiting for its code succeeds without an account.
  const PanelAccountReply waiting = throughBytes(PanelAccountReply{std::nullopt, true});
  // The absent account is no failure to requireSuccess, so the waiting state gets through.
  EXPECT_EQ(accountFailureOf(requireSuccess, waiting), "<succeeded>");
  EXPECT_EQ(waiting.needsCode, true);
  EXPECT_EQ(waiting.account, std::nullopt);
}

// ---- PanelAnalyticsRequest and PanelProduct ----

TEST(PanelAnalyticsRequestTest, EachCaseIsARecordWithOneKey) {
  const PanelAnalyticsRequest opened = PanelAnalyticsRequest::panelOpened();
  EXPECT_EQ(keysOf(opened), std::vector<std::string>{"panelOpened"});
  // The case name is the key and its payload the value. panelOpened has no payload, yet it carries
  // an empty record rather than null or true.
  EXPECT_EQ(platform::BinaryPropertyList::decode(bytesOf(opened)),
            Value(record({{"panelOpened", Value(Dictionary{})}})));
  EXPECT_EQ(throughBytes(opened), opened);

  for (const bool active : {true, false}) {
    const PanelAnalyticsRequest tour = PanelAnalyticsRequest::tour(active);
    EXPECT_EQ(platform::BinaryPropertyList::decode(bytesOf(tour)),
              Value(record({{"tour", Value(record({{"active", Value(active)}}))}})));
    EXPECT_EQ(throughBytes(tour), tour);
  }
}

TEST(PanelAnalyticsRequestTest, OnlyTheTwoCaseKeysCountAndTheirContentsAreChecked) {
  // Unknown keys are skipped both beside the case key and inside its record.
  EXPECT_EQ(fromRecord<PanelAnalyticsRequest>(record({{"panelOpened", Value(record({{"x", Value(1.0)}}))},
                                                      {"other", Value("ignored")}})),
            PanelAnalyticsRequest::panelOpened());
  EXPECT_EQ(fromRecord<PanelAnalyticsRequest>(
                record({{"launch", Value(Dictionary{})}, {"tour", Value(record({{"active", Value(true)}}))}})),
            PanelAnalyticsRequest::tour(true));

  // Only known keys are counted: the first body has two, the others none. "launch" doesn't count,
  // so a body with it alone fails as an empty one does.
  const std::vector<std::pair<std::string, Dictionary>> notOneKey{
      {"both", record({{"panelOpened", Value(Dictionary{})}, {"tour", Value(record({{"active", Value(true)}}))}})},
      {"none", Dictionary{}},
      {"only unknown", record({{"launch", Value(Dictionary{})}})},
  };
  for (const auto& [name, body] : notOneKey) {
    const platform::DecodingError error = failureOf<PanelAnalyticsRequest>(body);
    EXPECT_EQ(error.debugDescription(), "Invalid number of keys found, expected one.") << name;
  }

  // Here the key count is right and the payload is at fault. The extra key "x" inside panelOpened
  // was ignored above, but the payload itself must still be a record, so true is refused.
  const std::vector<std::pair<std::string, Dictionary>> badContents{
      {"tour without active", record({{"tour", Value(Dictionary{})}})},
      {"active not Boolean", record({{"tour", Value(record({{"active", Value("yes")}}))}})},
      {"tour not a record", record({{"tour", Value(true)}})},
      {"panelOpened not a record", record({{"panelOpened", Value(true)}})},
  };
  for (const auto& [name, body] : badContents) {
    EXPECT_THROW(fromRecord<PanelAnalyticsRequest>(body), platform::DecodingError) << name;
  }
}

TEST(PanelProductTest, TravelsAsItsText) {
  EXPECT_EQ(platform::rawValue(PanelProduct::orvin), "orvin");
  EXPECT_EQ(platform::rawValue(PanelProduct::marlo), "marlo");
  EXPECT_EQ(platform::decodeValue<PanelProduct>(Value("marlo")), PanelProduct::marlo);
  // The stored text is lower-case and matched exactly.
  EXPECT_THROW(platform::decodeValue<PanelProduct>(Value("Orvin")), platform::DecodingError);
}

}  // namespace
}  // namespace orvin2
