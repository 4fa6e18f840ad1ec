// The session-info repository's gate, its failure classification and its current-session, open and
// create operations, against a scripted client.
#include "VardaProToolsKit/Session/PTSLSessionInfoRepository.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <exception>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Concurrency/CancellationError.h"
#include "Platform/Logging/LogCapture.h"
#include "VardaProToolsKit/Envelope/ProToolsImportErrors.h"
#include "VardaProToolsKit/Models/PtslLog.h"
#include "tests/VardaProToolsKit/Session/RepositoryTestSupport.h"
#include "tests/VardaProToolsKit/Support/FakePTSLClient.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using platform::CancellationError;
using platform::LogLevel;
using testsupport::FakePTSLClient;
using testsupport::kConnect;
using testsupport::LoggedLine;
using varda::protools::PTSLError;
using varda::protools::PTSLSessionInfoRepository;
using varda::protools::PTSLSessionTemplate;
using varda::protools::SessionInfo;
using varda::protools::SessionInfoRepository;
using varda::protools::SessionTrackImport;
namespace fs = std::filesystem;

// Rate and depth are fixed at 48000 and 24, so two readings built here compare equal exactly when
// their names and paths do. A nullopt path is a session without a file on disk to name, which the
// repository logs as "[no path]".
SessionInfo session(std::string name, std::optional<fs::path> path) {
  return SessionInfo{std::move(name), std::move(path), 48000, 24};
}

// The client is declared before the repository because members are built in declaration order and
// the repository takes the pointer. Both share the one client, so a test can change its script
// between calls. GoogleTest builds a new fixture for each test, so the call list starts empty and
// the gate free.
class RepositoryTest : public ::testing::Test {
 protected:
  // Keeps just level and message of each captured entry, in the order logged, so a test can
  // compare the whole log with ElementsAre.
  std::vector<LoggedLine> logged() const {
    std::vector<LoggedLine> lines;
    for (const auto& entry : log_.entries()) lines.push_back({entry.level, entry.message});
    return lines;
  }

  // Runs `operation` on its own thread; the future carries its failure.
  std::future<void> start(std::function<void()> operation) {
    // The async policy matters: a deferred operation would not run until get(), and a test waiting
    // for its call or its place in the queue would hang. The future's destructor also blocks until
    // the operation ends, so a test must release or cancel whatever it holds before its body
    // returns.
    return std::async(std::launch::async, std::move(operation));
  }

  std::shared_ptr<FakePTSLClient> client_ = std::make_shared<FakePTSLClient>();
  PTSLSessionInfoRepository repository_{client_};
  platform::LogCapture log_{{.subsystem = std::string(varda::protools::kPtslLogSubsystem),
                             .category = std::string(varda::protools::kPtslLogCategory)}};
};

// --- The gate ---

TEST_F(RepositoryTest, CallersTakeTheGateInTheOrderTheyQueued) {
  client_->onSessionInfo([] { return session("Song", fs::path("/s/Song.ptx")); });
  client_->onSessionName([] { return std::string("Song"); });
  // Set before the first caller starts, or its read could slip through unheld. The hold covers one
  // call: the third caller's own sessionInfo later passes without a second release.
  client_->holdNext("sessionInfo");

  auto first = start([this] { repository_.currentSessionInfo(); });
  // Once its read has reached the client, the first caller is known to hold the gate, so the
  // callers started after it must queue.
  client_->waitForCalls("sessionInfo");
  auto second = start([this] { repository_.hasOpenSession(); });
  // Waiting for one waiter before starting the third caller, then for two, fixes the queue order.
  // Without these waits the two threads could arrive in either order and the expected call list
  // would be a matter of chance.
  repository_.gate().waitForWaiters(1);
  auto third = start([this] { repository_.openSession("/s/Other.ptx"); });
  repository_.gate().waitForWaiters(2);

  // Nothing of the queued callers reaches Pro Tools while the first holds the gate.
  EXPECT_THAT(client_->calls(), ElementsAre(kConnect, "sessionInfo"));
  client_->releaseHeld();
  first.get();
  second.get();
  third.get();
  // Three complete runs, one after another, each from its own connect to its own close. The third
  // one reads the session first and sends its open because /s/Other.ptx is not the open
  // /s/Song.ptx.
  EXPECT_THAT(client_->calls(),
              ElementsAre(kConnect, "sessionInfo", "close", kConnect, "sessionName", "close", kConnect, "sessionInfo",
                          "openSession /s/Other.ptx", "close"));
}

TEST_F(RepositoryTest, ACancelledWaiterLeavesAtOnceAndTheOthersKeepTheirOrder) {
  client_->onSessionInfo([] { return session("Song", fs::path("/s/Song.ptx")); });
  client_->holdNext("sessionInfo");
  auto holder = start([this] { repository_.currentSessionInfo(); });
  client_->waitForCalls("sessionInfo");

  // B gets a stop source of its own, so the request below touches neither the holder nor C.
  std::stop_source cancelB;
  auto waiterB = start([this, token = cancelB.get_token()] { repository_.openSession("/s/B.ptx", token); });
  repository_.gate().waitForWaiters(1);
  auto waiterC = start([this] { repository_.openSession("/s/C.ptx"); });
  repository_.gate().waitForWaiters(2);

  cancelB.request_stop();
  // B ends while the holder still holds the gate.
  EXPECT_THROW(waiterB.get(), CancellationError);
  // The count falls from two to one: B has left the queue and C still waits in it.
  EXPECT_EQ(repository_.gate().waitingCount(), 1u);

  client_->releaseHeld();
  holder.get();
  waiterC.get();
  // No call carries /s/B.ptx and there are two connects, not three: the cancelled waiter never got
  // as far as registering. C follows the holder directly.
  EXPECT_THAT(client_->calls(), ElementsAre(kConnect, "sessionInfo", "close", kConnect, "sessionInfo",
                                            "openSession /s/C.ptx", "close"));
}

TEST_F(RepositoryTest, ACancelledHolderReleasesTheGateEvenWhenProToolsNeverAnswers) {
  client_->onSessionInfo([] { return session("Song", fs::path("/s/Song.ptx")); });
  client_->onSessionName([] { return std::string("Song"); });
  client_->holdNext("sessionInfo");  // never released: this answer never comes

  std::stop_source cancelHolder;
  auto holder = start([this, token = cancelHolder.get_token()] { repository_.currentSessionInfo(token); });
  client_->waitForCalls("sessionInfo");
  // This caller can finish only if the cancelled holder gives up the gate, since the held answer
  // is never released. A gate kept until the client answered would leave both get() calls below
  // blocked.
  auto waiter = start([this] { EXPECT_TRUE(repository_.hasOpenSession()); });
  repository_.gate().waitForWaiters(1);

  cancelHolder.request_stop();
  EXPECT_THROW(holder.get(), CancellationError);
  waiter.get();
  EXPECT_FALSE(repository_.gate().isHeld());
  // The holder's close comes before the waiter's connect, so a cancelled operation still ends its
  // connection, and does so before the next caller gets its turn.
  EXPECT_THAT(client_->calls(),
              ElementsAre(kConnect, "sessionInfo", "close", kConnect, "sessionName", "close"));
  // A cancellation is the caller's doing, not a failure of Pro Tools: nothing is logged for it.
  EXPECT_THAT(logged(), IsEmpty());
}

TEST_F(RepositoryTest, ACallerCancelledBeforeItCallsSendsNothing) {
  // Each entry wraps one repository operation that takes a stop token, with valid arguments, so
  // that cancellation is the sole reason left for it to throw. An operation added to the
  // repository needs an entry here to be held to the same rule.
  const std::vector<std::pair<std::string, std::function<void(std::stop_token)>>> operations = {
      {"currentSessionInfo", [this](std::stop_token stop) { repository_.currentSessionInfo(stop); }},
      {"hasOpenSession", [this](std::stop_token stop) { repository_.hasOpenSession(stop); }},
      {"openSession", [this](std::stop_token stop) { repository_.openSession("/s/Song.ptx", stop); }},
      {"createSession",
       [this](std::stop_token stop) { repository_.createSession("Song", "/s", 48000, 24, std::nullopt, stop); }},
      {"sessionArrangement", [this](std::stop_token stop) { repository_.sessionArrangement(stop); }},
      {"sessionAudioFiles", [this](std::stop_token stop) { repository_.sessionAudioFiles(stop); }},
  };
  // One source stopped up front serves all the entries: its tokens report the stop from the start.
  // Nobody else holds the gate here, so the operations must heed the token even when they would
  // not have to wait.
  std::stop_source cancelled;
  cancelled.request_stop();
  for (const auto& [name, operation] : operations) {
    SCOPED_TRACE(name);
    EXPECT_THROW(operation(cancelled.get_token()), CancellationError);
    // Whether the gate was free or held, it is free again.
    EXPECT_FALSE(repository_.gate().isHeld());
  }
  // Checked once after the loop, as the client is shared by all six operations. Not even a connect
  // may have been recorded.
  EXPECT_THAT(client_->calls(), IsEmpty());
}

TEST_F(RepositoryTest, AFailingOperationHandsTheGateOn) {
  client_->onSessionInfo([] { return session("Song", fs::path("/s/Song.ptx")); });
  client_->onOpenSession([](const std::string&) { throw PTSLError::commandFailed("The session could not be opened."); });
  client_->onSessionName([] { return std::string("Song"); });
  // Holding the open before it throws gives the second caller time to queue. Otherwise the failure
  // could be over before anyone waited, and the handover would go untested.
  client_->holdNext("openSession");

  auto failing = start([this] { repository_.openSession("/s/Other.ptx"); });
  client_->waitForCalls("openSession");
  auto next = start([this] { EXPECT_TRUE(repository_.hasOpenSession()); });
  repository_.gate().waitForWaiters(1);
  client_->releaseHeld();

  // The exception crosses from the worker thread through the future. The next caller's get()
  // returns only if the failing path released the gate as well.
  EXPECT_THROW(failing.get(), PTSLError);
  next.get();
  EXPECT_FALSE(repository_.gate().isHeld());
}

// --- Failure classification ---

TEST(SessionReadFailureClassification, SortsEveryErrorIntoOneKind) {
  const std::string noSession(varda::protools::ProToolsImportErrors::noOpenSessionMessage);
  // The two flags are the answers of two separate classifiers. No row sets both, and a row with
  // neither is the remaining kind, which the reads log as an error.
  struct Case {
    std::string name;
    std::exception_ptr error;
    bool connection;
    bool noOpenSession;
  };
  // A commandFailed counts as "no open session" only when its message equals the known sentence
  // exactly: one trailing space is enough to make it an ordinary failure. A noOpenSession error
  // counts whatever its message says. The last row passes a null pointer, which both classifiers
  // must accept and answer with false, since rethrowing a null exception_ptr is undefined.
  const std::vector<Case> cases = {
      {"connectionFailed", std::make_exception_ptr(PTSLError::connectionFailed("refused")), true, false},
      {"timeout", std::make_exception_ptr(PTSLError::timeout("late")), true, false},
      {"notConnected", std::make_exception_ptr(PTSLError::notConnected()), true, false},
      {"noOpenSession, any message", std::make_exception_ptr(PTSLError::noOpenSession("whatever")), false, true},
      {"commandFailed, the exact sentence", std::make_exception_ptr(PTSLError::commandFailed(noSession)), false, true},
      {"commandFailed, the sentence and a space", std::make_exception_ptr(PTSLError::commandFailed(noSession + " ")),
       false, false},
      {"commandFailed, another sentence", std::make_exception_ptr(PTSLError::commandFailed("Pro Tools is busy.")),
       false, false},
      {"protocolVersionMismatch", std::make_exception_ptr(PTSLError::protocolVersionMismatch("no header")), false,
       false},
      {"cancellation", std::make_exception_ptr(CancellationError()), false, false},
      {"another error", std::make_exception_ptr(std::runtime_error("disk")), false, false},
      {"no error", nullptr, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PTSLSessionInfoRepository::isConnectionFailure(c.error), c.connection);
    EXPECT_EQ(PTSLSessionInfoRepository::isNoOpenSession(c.error), c.noOpenSession);
  }
}

// Each kind of failure of a read, at the read's step that fails, and what the two reads log for it.
struct ReadFailureCase {
  // Also becomes the suffix of the generated test's name, so it may hold only letters, digits and
  // underscores.
  std::string name;
  std::function<std::exception_ptr()> error;
  // True makes connect fail, before any request is sent; false lets connect succeed and makes the
  // request itself fail.
  bool atRegistration;
  LoggedLine currentSessionLine;
  LoggedLine hasOpenSessionLine;
  // GoogleTest finds this by argument-dependent lookup and prints the case's name instead of a
  // dump of its bytes.
  friend void PrintTo(const ReadFailureCase& c, std::ostream* out) { *out << c.name; }
};

// RepositoryTest already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class ReadFailureTest : public RepositoryTest, public ::testing::WithParamInterface<ReadFailureCase> {};

TEST_P(ReadFailureTest, ReadsAnswerNoSessionAndLogTheKindAtItsLevel) {
  const auto& param = GetParam();
  const auto fail = [&param] { std::rethrow_exception(param.error()); };
  if (param.atRegistration) {
    client_->onConnect(fail);
  } else {
    // The two reads send different requests, so both are scripted to fail. The lambdas refer to
    // the local fail, so the reads must run inside this test body. Since fail throws, the returns
    // after it are never reached.
    client_->onSessionInfo([&fail]() -> SessionInfo { fail(); return {}; });
    client_->onSessionName([&fail]() -> std::string { fail(); return {}; });
  }

  // The order of the two reads is the order of the two log lines expected below.
  EXPECT_EQ(repository_.currentSessionInfo(), std::nullopt);
  EXPECT_FALSE(repository_.hasOpenSession());
  EXPECT_THAT(logged(), ElementsAre(param.currentSessionLine, param.hasOpenSessionLine));
  // close() follows a failed read on every path, a failed registration included.
  EXPECT_EQ(client_->callCount("close"), 2u);
  EXPECT_FALSE(repository_.gate().isHeld());
}

// The log level follows the classification: a connection failure is debug, no open session is
// info, and the rest is error. A PTSLError appears as its kind with the message in parentheses,
// such as commandFailed(Pro Tools is busy.), while another exception appears as its bare text,
// "bad reply". The last argument names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ReadFailureTest,
    ::testing::Values(
        ReadFailureCase{"ProToolsNotRunning",
                        [] { return std::make_exception_ptr(PTSLError::connectionFailed("connection refused")); },
                        true,
                        {LogLevel::debug, "currentSessionInfo \u2192 nil: connectionFailed(connection refused)"},
                        {LogLevel::debug, "hasOpenSession \u2192 false: connectionFailed(connection refused)"}},
        ReadFailureCase{
            "NoSessionOpen", [] { return std::make_exception_ptr(PTSLError::noOpenSession("No session")); }, false,
            {LogLevel::info, "currentSessionInfo \u2192 nil: Pro Tools is running with no session open"},
            {LogLevel::info, "hasOpenSession \u2192 false: Pro Tools is running with no session open"}},
        ReadFailureCase{
            "ProtocolFailure", [] { return std::make_exception_ptr(PTSLError::commandFailed("Pro Tools is busy.")); },
            false,
            {LogLevel::error,
             "currentSessionInfo \u2192 nil (protocol failure, not a closed PT): commandFailed(Pro Tools is busy.)"},
            {LogLevel::error,
             "hasOpenSession \u2192 false (protocol failure, not a closed PT): commandFailed(Pro Tools is busy.)"}},
        ReadFailureCase{"NotAScriptingError", [] { return std::make_exception_ptr(std::runtime_error("bad reply")); },
                        false,
                        {LogLevel::error, "currentSessionInfo \u2192 nil (protocol failure, not a closed PT): bad reply"},
                        {LogLevel::error, "hasOpenSession \u2192 false (protocol failure, not a closed PT): bad reply"}}),
    [](const auto& info) { return info.param.name; });

// --- Current session ---

TEST_F(RepositoryTest, CurrentSessionInfoAsksAfreshEachTimeAndLogsTheSession) {
  client_->onSessionInfo([] { return session("Song", fs::path("/s/Song.ptx")); });
  EXPECT_EQ(repository_.currentSessionInfo(), session("Song", fs::path("/s/Song.ptx")));
  // The script changes between the two reads, so an answer remembered from the first would show up
  // here as "Song".
  client_->onSessionInfo([] { return session("Untitled", std::nullopt); });
  EXPECT_EQ(repository_.currentSessionInfo(), session("Untitled", std::nullopt));

  EXPECT_THAT(client_->calls(), ElementsAre(kConnect, "sessionInfo", "close", kConnect, "sessionInfo", "close"));
  EXPECT_THAT(logged(), ElementsAre(LoggedLine{LogLevel::debug, "currentSessionInfo \u2192 Song [/s/Song.ptx]"},
                                    LoggedLine{LogLevel::debug, "currentSessionInfo \u2192 Untitled [no path]"}));
}

TEST_F(RepositoryTest, HasOpenSessionReadsOnlyTheName) {
  client_->onSessionName([] { return std::string("Song"); });
  EXPECT_TRUE(repository_.hasOpenSession());
  // An empty name means that no session is open. This false comes from a successful answer and
  // leaves no log line, unlike the false of a failed read.
  client_->onSessionName([] { return std::string(); });
  EXPECT_FALSE(repository_.hasOpenSession());

  EXPECT_THAT(client_->calls(), ElementsAre(kConnect, "sessionName", "close", kConnect, "sessionName", "close"));
  EXPECT_THAT(logged(), IsEmpty());
}

TEST(SessionInfoRepositoryDefault, HasOpenSessionIsWhetherTheCurrentSessionIsKnown) {
  // Implements everything except hasOpenSession, so the calls below run the interface's own
  // default.
  struct Answering : SessionInfoRepository {
    std::optional<SessionInfo> answer;
    std::optional<SessionInfo> currentSessionInfo(std::stop_token) override { return answer; }
    void openSession(const fs::path&, std::stop_token) override {}
    void createSession(const std::string&, const fs::path&, std::int64_t, std::int64_t,
                       const std::optional<PTSLSessionTemplate>&, std::stop_token) override {}
    std::vector<fs::path> sessionAudioFiles(std::stop_token) override { return {}; }
    std::vector<SessionTrackImport> sessionArrangement(std::stop_token) override { return {}; }
  } repository;
  EXPECT_FALSE(repository.hasOpenSession());
  // The name is empty on purpose: the default asks only whether there is a session value. The Pro
  // Tools repository, which goes by the name, would answer false for an empty one.
  repository.answer = session("", std::nullopt);
  EXPECT_TRUE(repository.hasOpenSession());
}

// --- Open ---

class OpenSessionTest : public RepositoryTest {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X characters in place, so the string must be writable; afterwards
    // it holds the name of the folder created.
    std::string pattern = (fs::temp_directory_path() / "OpenSessionTest.XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path root_;
};

TEST_F(OpenSessionTest, SendsTheOpenCommandOnlyForAnotherSessionFile) {
  const fs::path open = root_ / "Song" / "Song.ptx";
  fs::create_directories(root_ / "Song" / "Bounces");
  // Song.ptx itself is never created, so the link points at nothing. The paths are matched without
  // the session file having to exist, while the Bounces folder does exist for the detour through
  // it.
  fs::create_symlink(open, root_ / "Link.ptx");

  struct Case {
    std::string name;
    fs::path requested;
    bool sendsOpen;
  };
  // Dot segments are resolved before comparing: Song/Bounces/../Song.ptx becomes Song/Song.ptx,
  // the open session, and nothing is sent. The link is not matched with its target, so that
  // request does go out.
  const std::vector<Case> cases = {
      {"the open session", open, false},
      {"with a current-folder segment", root_ / "Song" / "." / "Song.ptx", false},
      {"with a detour into a subfolder", root_ / "Song" / "Bounces" / ".." / "Song.ptx", false},
      {"through a symbolic link", root_ / "Link.ptx", true},
      {"another session", root_ / "Other" / "Other.ptx", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new client and repository for each case, so that each call list can be compared from its
    // beginning.
    auto client = std::make_shared<FakePTSLClient>();
    client->onSessionInfo([open] { return session("Song", open); });
    PTSLSessionInfoRepository repository(client);
    repository.openSession(c.requested);
    if (c.sendsOpen) {
      // The path goes out as it was requested: for the link that is Link.ptx, not the file it
      // points to.
      EXPECT_THAT(client->calls(), ElementsAre(kConnect, "sessionInfo", "openSession " + c.requested.string(), "close"));
    } else {
      EXPECT_THAT(client->calls(), ElementsAre(kConnect, "sessionInfo", "close"));
    }
  }
  EXPECT_THAT(logged(), IsEmpty());
}

TEST_F(OpenSessionTest, OpensWhenTheOpenSessionCannotBeTold) {
  // Three ways the preliminary read gives nothing to compare with: a session without a path, no
  // session at all, and an error of another type. The read serves only to skip a needless open, so
  // none of them may stop the command.
  const std::vector<std::pair<std::string, std::function<SessionInfo()>>> reads = {
      {"no path", [] { return session("Untitled", std::nullopt); }},
      {"no session", []() -> SessionInfo { throw PTSLError::noOpenSession("No session"); }},
      {"unreadable reply", []() -> SessionInfo { throw std::runtime_error("not JSON"); }},
  };
  for (const auto& [name, read] : reads) {
    SCOPED_TRACE(name);
    auto client = std::make_shared<FakePTSLClient>();
    client->onSessionInfo(read);
    PTSLSessionInfoRepository repository(client);
    repository.openSession("/s/Song.ptx");
    EXPECT_THAT(client->calls(), ElementsAre(kConnect, "sessionInfo", "openSession /s/Song.ptx", "close"));
  }
  // The same failed reads would be logged by currentSessionInfo; inside openSession they pass
  // silently.
  EXPECT_THAT(logged(), IsEmpty());
}

TEST_F(RepositoryTest, OpenPassesTheClientsFailureOnAfterClosing) {
  const auto refused = PTSLError::commandFailed("The session could not be opened.");
  client_->onSessionInfo([] { return session("Song", fs::path("/s/Song.ptx")); });
  client_->onOpenSession([refused](const std::string&) { throw refused; });
  try {
    repository_.openSession("/s/Other.ptx");
    FAIL() << "openSession succeeded";
  } catch (const PTSLError& error) {
    // EXPECT_THROW would check the type alone. Comparing the caught error shows that it arrives
    // unchanged, neither wrapped nor reworded.
    EXPECT_EQ(error, refused);
  }
  EXPECT_THAT(client_->calls(), ElementsAre(kConnect, "sessionInfo", "openSession /s/Other.ptx", "close"));
  EXPECT_FALSE(repository_.gate().isHeld());
}

TEST_F(RepositoryTest, OpenAndCreateFailWithTheRegistrationsErrorWithoutClosing) {
  const auto unreachable = PTSLError::connectionFailed("connection refused");
  client_->onConnect([unreachable] { throw unreachable; });
  const std::vector<std::pair<std::string, std::function<void()>>> operations = {
      {"open", [this] { repository_.openSession("/s/Song.ptx"); }},
      {"create", [this] { repository_.createSession("Song", "/s", 48000, 24, std::nullopt); }},
  };
  for (const auto& [name, operation] : operations) {
    SCOPED_TRACE(name);
    try {
      operation();
      // Records the failure without leaving the test, so the second operation is still tried.
      ADD_FAILURE() << "succeeded";
    } catch (const PTSLError& error) {
      EXPECT_EQ(error, unreachable);
    }
  }
  // One connect for each operation and no close. The reads differ here: they close even after a
  // failed registration.
  EXPECT_THAT(client_->calls(), ElementsAre(kConnect, kConnect));
  EXPECT_FALSE(repository_.gate().isHeld());
}

// --- Create ---

TEST_F(RepositoryTest, CreateSendsTheTokensOfTheRateAndDepth) {
  struct Case {
    std::int64_t sampleRate;
    std::int64_t bitDepth;
    std::string tokens;
  };
  // The rate token is the number after "SR_". The depth token is "Bit" and the number, except that
  // 32 becomes Bit32Float. The six rates are the ones the refusal message offers as choices.
  const std::vector<Case> cases = {
      {44100, 16, "SR_44100|Bit16"},   {48000, 24, "SR_48000|Bit24"},   {88200, 24, "SR_88200|Bit24"},
      {96000, 32, "SR_96000|Bit32Float"}, {176400, 24, "SR_176400|Bit24"}, {192000, 32, "SR_192000|Bit32Float"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tokens);
    repository_.createSession("Song", "/s/Sessions", c.sampleRate, c.bitDepth, std::nullopt);
    // The client keeps its calls across the loop, so the create is found from the end: the last
    // entry is the close and the one before it the create. The closing "-" stands for no template.
    EXPECT_EQ(client_->calls().end()[-2], "createSession Song|/s/Sessions|" + c.tokens + "|-");
  }
  repository_.createSession("Film", "/s", 48000, 24, PTSLSessionTemplate{"Post", "Stems"});
  // Kept in a variable so that both iterators below belong to the same vector.
  const auto calls = client_->calls();
  EXPECT_THAT(std::vector<std::string>(calls.end() - 3, calls.end()),
              ElementsAre(kConnect, "createSession Film|/s|SR_48000|Bit24|Post/Stems", "close"));
  EXPECT_THAT(logged(), IsEmpty());
}

TEST_F(RepositoryTest, CreateRefusesARateOrDepthProToolsCannotCreateBeforeAsking) {
  struct Case {
    std::int64_t sampleRate;
    std::int64_t bitDepth;
    std::string message;
  };
  // The last row has a bad rate and a bad depth and expects the rate's message, so the rate must
  // be checked first. A rate of 0 gets the same refusal as any other unsupported one.
  const std::vector<Case> cases = {
      {22050, 24, "Pro Tools can't create a session at 22050 Hz. Choose 44.1, 48, 88.2, 96, 176.4 or 192 kHz."},
      {0, 24, "Pro Tools can't create a session at 0 Hz. Choose 44.1, 48, 88.2, 96, 176.4 or 192 kHz."},
      {48000, 20,
       "Pro Tools can't create a session with a bit depth of 20. Choose 16-bit, 24-bit or 32-bit float."},
      {22050, 20, "Pro Tools can't create a session at 22050 Hz. Choose 44.1, 48, 88.2, 96, 176.4 or 192 kHz."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    try {
      repository_.createSession("Song", "/s", c.sampleRate, c.bitDepth, std::nullopt);
      ADD_FAILURE() << "created";
    } catch (const PTSLError& error) {
      EXPECT_EQ(error, PTSLError::commandFailed(c.message));
    }
  }
  // The values are checked before registration, so a refused request never reaches the client, not
  // even as a connect.
  EXPECT_THAT(client_->calls(), IsEmpty());
}

TEST_F(RepositoryTest, CreatePassesTheClientsFailureOnAfterClosing) {
  const auto refused = PTSLError::commandFailed("A session with that name already exists.");
  client_->onCreateSession([refused](const FakePTSLClient::CreateSessionCall&) { throw refused; });
  EXPECT_THROW(repository_.createSession("Song", "/s", 48000, 24, std::nullopt), PTSLError);
  // The create was sent and failed, and the close still follows it, because registration had
  // succeeded.
  EXPECT_THAT(client_->calls(), ElementsAre(kConnect, "createSession Song|/s|SR_48000|Bit24|-", "close"));
  EXPECT_FALSE(repository_.gate().isHeld());
}

}  // namespace
