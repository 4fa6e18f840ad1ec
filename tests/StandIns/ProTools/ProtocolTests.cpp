// The stand-in's scripting protocol over real gRPC: registration and header versions per host
// profile, refusals, test switches, the event stream and restarts.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <thread>

#include "Platform/Workspace/Workspace.h"
#include "StandInHarness.h"
#include "StandIns/ProTools/ProToolsStandIn.h"
#include "tests/Support/ReservedLoopbackPort.h"

namespace standin::testing {
namespace {

struct RegistrationCase {
  const char* label;
  HostProfile profile;
  Header header;
  bool accepted;
  std::int32_t headerVersion;    // version announced in the registration reply header
  const char* versionReplyBody;  // GetPTSLVersion's body once registered
};
// googletest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of the struct. Failures then show the row's label instead of a dump of its bytes.
void PrintTo(const RegistrationCase& c, std::ostream* os) { *os << c.label; }

class RegistrationTest : public StandInTest, public ::testing::WithParamInterface<RegistrationCase> {};

TEST_P(RegistrationTest, AcceptsOrRefusesTheHeaderAndReportsTheVersionAsTheProfileSays) {
  const auto& c = GetParam();
  // Registration is tested with no session open, since the reply depends on the profile and the
  // header alone.
  start(c.profile, false);
  WireClient client(standIn->address(), c.header);
  const auto reply = client.registerConnection();
  // A refused row ends here, so the version fields of such rows are placeholders that nothing
  // compares.
  if (!c.accepted) {
    EXPECT_EQ(reply.header().status(), ptsl::Failed);
    EXPECT_NE(firstError(reply).first.find("SDK_VersionMismatch"), std::string::npos);
    EXPECT_TRUE(client.sessionId.empty());
    return;
  }
  EXPECT_EQ(reply.header().status(), ptsl::Completed);
  EXPECT_FALSE(client.sessionId.empty());
  EXPECT_EQ(reply.header().version(), c.headerVersion);
  // The header's version and this body are separate expectations: the 2024.10 row announces 0 in
  // the header while the body already says 2024, and the 2025 rows carry the year in both.
  EXPECT_EQ(client.send(PTSLCommand::getPTSLVersion).response_body_json(), c.versionReplyBody);
}

// The rows pair a host with a header generation. For example, 2024.10 refuses generation 4 and the
// current header but accepts generation 5. The labels become part of the test names through the
// lambda at the end, so they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Profiles, RegistrationTest,
    ::testing::Values(RegistrationCase{"none_current", HostProfile::noVersion(), kCurrentHeader, false, 0, ""},
                      RegistrationCase{"none_legacy4", HostProfile::noVersion(), kLegacy4, true, 0, "{}"},
                      RegistrationCase{"v2024_current", HostProfile::v2024_10(), kCurrentHeader, false, 0, ""},
                      RegistrationCase{"v2024_legacy4", HostProfile::v2024_10(), kLegacy4, false, 0, ""},
                      RegistrationCase{"v2024_legacy5", HostProfile::v2024_10(), kLegacy5, true, 0,
                                       R"({"version":2024,"version_minor":10,"version_revision":0})"},
                      RegistrationCase{"v2025_6_current", HostProfile::v2025_6_0(), kCurrentHeader, true, 2025,
                                       R"({"version":2025,"version_minor":6,"version_revision":0})"},
                      RegistrationCase{"v2025_10_legacy5", HostProfile::v2025_10_0(), kLegacy5, true, 2025,
                                       R"({"version":2025,"version_minor":10,"version_revision":0})"}),
    [](const auto& info) { return std::string(info.param.label); });

// Two kinds of absence are kept apart: "none" is a valid name whose profile has no version, while
// a malformed name such as "2025.x" gives no profile at all.
TEST(HostProfileTest, NamesOnTheCommandLineChooseTheProfiles) {
  EXPECT_EQ(HostProfile::named("none")->version, std::nullopt);
  EXPECT_EQ(HostProfile::named("2024.10")->acceptedLegacyGenerations, std::vector<std::int32_t>{5});
  EXPECT_EQ(HostProfile::named("2025.10.0")->version, (PTSLVersion{2025, 10, 0}));
  // Support for deleting tracks follows the version: 2025.11.2 has it and 2025.6.0 does not. The
  // refusal table below shows the same limit over the wire.
  EXPECT_TRUE(HostProfile::named("2025.11.2")->supports(PTSLCommand::deleteTracks));
  EXPECT_FALSE(HostProfile::named("2025.6.0")->supports(PTSLCommand::deleteTracks));
  EXPECT_FALSE(HostProfile::named("2025.x").has_value());
  EXPECT_FALSE(HostProfile::named("").has_value());
}

// One command that must fail, with the host state it meets. withSession decides whether a session
// is open and registered whether the client introduces itself first. The expected type and message
// are searched for as substrings, so a row may give just a fragment such as "PT_".
struct RefusalCase {
  const char* label;
  HostProfile profile;
  Header header;
  bool withSession;
  bool registered;
  PTSLCommand command;
  const char* body;
  const char* type;     // expected in command_error_type
  const char* message;  // expected in command_error_message
};
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.label; }

class RefusalTest : public StandInTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusalTest, AnswersWithTheErrorPayloadTheClientRecognises) {
  const auto& c = GetParam();
  start(c.profile, c.withSession);
  WireClient client(standIn->address(), c.header);
  // The registration reply is not looked at; the verdict rests on the command that follows. An
  // unregistered client sends that command without having been given a session id.
  if (c.registered) client.registerConnection();
  const auto reply = client.send(c.command, c.body);
  EXPECT_EQ(reply.header().status(), ptsl::Failed);
  const auto [type, message] = firstError(reply);
  EXPECT_NE(type.find(c.type), std::string::npos) << type;
  EXPECT_NE(message.find(c.message), std::string::npos) << message;
}

// Several rows also fix the order of the host's checks. The delete row sends an empty track list
// and still has to fail as unsupported. The last row never registers, yet it expects the version
// mismatch and not the RegisterConnection message, so the header is judged before the connection.
INSTANTIATE_TEST_SUITE_P(
    Refusals, RefusalTest,
    ::testing::Values(
        RefusalCase{"unknownConnection", HostProfile::v2025_10_0(), kCurrentHeader, true, false,
                    PTSLCommand::getSessionName, "", "PT_", "RegisterConnection"},
        RefusalCase{"noOpenSession", HostProfile::v2025_10_0(), kCurrentHeader, false, true,
                    PTSLCommand::getSessionName, "", "PT_NoOpenedSession", ""},
        RefusalCase{"deleteBefore2025_10", HostProfile::v2025_6_0(), kCurrentHeader, true, true,
                    PTSLCommand::deleteTracks, R"({"track_names":[]})", "PT_UnsupportedCommand", "DeleteTracks"},
        RefusalCase{"clipListOnLegacy", HostProfile::v2024_10(), kLegacy5, true, true, PTSLCommand::getClipList, "{}",
                    "PT_UnsupportedCommand", "GetClipList"},
        RefusalCase{
            "modernFilterOnLegacy", HostProfile::v2024_10(), kLegacy5, true, true, PTSLCommand::getTrackList,
            R"({"track_filter_list":[{"filter":"TLFilter_All","is_inverted":false}],"is_filter_list_additive":true})",
            "PT_InvalidParameter", "TLFilter_All"},
        RefusalCase{"newerKeyOnLegacy", HostProfile::noVersion(), kLegacy5, true, true, PTSLCommand::openSession,
                    R"({"session_path":"/x.ptx","behavior_options":{}})", "PT_InvalidParameter", "behavior_options"},
        RefusalCase{"undecodableBody", HostProfile::v2025_10_0(), kCurrentHeader, true, true, PTSLCommand::getTrackList,
                    "{not json", "PT_InvalidParameter", "JSON"},
        RefusalCase{"headerChangedAfterRegistration", HostProfile::v2024_10(), kCurrentHeader, true, false,
                    PTSLCommand::getSessionName, "", "SDK_VersionMismatch", "2025.10.0"}),
    [](const auto& info) { return std::string(info.param.label); });

class SwitchTest : public StandInTest {};

// Each injected answer is used up by calls to its own command. The error is queued for two calls,
// so the first two getSessionName calls get the payload and the third gets the real name again.
// The status and the body are queued without a count and serve one call.
TEST_F(SwitchTest, InjectedRepliesServeTheNextCallsThenTheHostAnswersAgain) {
  start(HostProfile::v2025_10_0());
  auto client = connect(kCurrentHeader);
  const std::string payload = ScriptingHost::errorPayload("PT_HostIsBusy", "busy");
  standIn->injectError(PTSLCommand::getSessionName, payload, 2);
  standIn->injectStatus(PTSLCommand::getSessionPath, ptsl::FailedWithBadErrorResponse);
  // The hex escape stops at the "n", which is no hex digit. Text starting with a letter from a to
  // f would be swallowed into the escape and change the byte.
  standIn->injectBody(PTSLCommand::getTransportState, "\x01not json");

  for (int i = 0; i < 2; ++i) {
    const auto reply = client.send(PTSLCommand::getSessionName);
    EXPECT_EQ(reply.header().status(), ptsl::Failed);
    EXPECT_EQ(reply.response_error_json(), payload);
  }
  EXPECT_EQ(client.send(PTSLCommand::getSessionName).response_body_json(), R"({"session_name":"Demo"})");

  const auto path = client.send(PTSLCommand::getSessionPath);
  EXPECT_EQ(path.header().status(), ptsl::FailedWithBadErrorResponse);
  EXPECT_TRUE(path.response_body_json().empty());
  // The malformed body arrives unchanged, and the very next call to the same command is back to
  // the host's own answer.
  EXPECT_EQ(client.send(PTSLCommand::getTransportState).response_body_json(), "\x01not json");
  EXPECT_EQ(client.send(PTSLCommand::getTransportState).response_body_json(),
            R"({"current_setting":"TS_TransportStopped"})");
}

TEST_F(SwitchTest, AHeldCommandWaitsAtItsGateUntilReleasedWhileOthersPass) {
  start(HostProfile::v2025_10_0());
  auto client = connect(kCurrentHeader);
  // The gate has to be in place before the thread sends its command, or the toggle could run
  // without being held.
  auto gate = standIn->hold(PTSLCommand::togglePlayState);
  // Written by the caller thread and read only after the join below, which orders the two accesses
  // without a lock.
  std::optional<ptsl::Response> held;
  std::thread caller([&] { held = client.send(PTSLCommand::togglePlayState); });
  // Waiting for arrival makes the next check meaningful: the toggle has reached the host by then,
  // so a stopped transport shows that it is held and not merely still on its way.
  ASSERT_TRUE(gate->waitUntilArrived());

  // Other commands are answered while the held one waits, and the toggle has not happened yet.
  EXPECT_EQ(text(bodyOf(client.send(PTSLCommand::getTransportState)), "current_setting"), "TS_TransportStopped");
  gate->release();
  caller.join();
  ASSERT_TRUE(held.has_value());
  EXPECT_EQ(held->header().status(), ptsl::Completed);
  EXPECT_EQ(text(bodyOf(client.send(PTSLCommand::getTransportState)), "current_setting"), "TS_TransportPlaying");
}

TEST_F(SwitchTest, StoppingLetsHeldCommandsThroughAndEndsCleanly) {
  start(HostProfile::v2025_10_0());
  auto client = connect(kCurrentHeader);
  auto gate = standIn->hold(PTSLCommand::getSessionName);
  // This thread makes its own channel, stub and context and drops the status. Whether the
  // interrupted call ends with a reply or with an error is left open; the test needs it to return
  // so that the join completes.
  std::thread caller([&] {
    grpc::ClientContext context;
    ptsl::Response response;
    auto stub = ptsl::PTSL::NewStub(grpc::CreateChannel(standIn->address(), grpc::InsecureChannelCredentials()));
    (void)stub->SendGrpcRequest(&context, client.request(PTSLCommand::getSessionName, ""), &response);
  });
  ASSERT_TRUE(gate->waitUntilArrived());
  // Stopping happens while the command is still parked and nobody has called release, so the
  // released gate checked at the end can only be the work of stop.
  standIn->stop();
  caller.join();
  EXPECT_TRUE(gate->isReleased());
}

TEST_F(SwitchTest, RecordsEveryRequestWithItsHeaderAndBody) {
  start(HostProfile::v2025_10_0());
  auto client = connect(kCurrentHeader);
  client.send(PTSLCommand::getSessionName);
  const auto all = standIn->requests();
  // connect has already sent the registration, so a single explicit command leaves two records, in
  // the order they were sent.
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].command, PTSLCommand::registerConnection);
  EXPECT_EQ(all[0].body, R"({"company_name":"Varda!","application_name":"Orvin 2"})");
  EXPECT_EQ(all[0].version, 2025);
  EXPECT_EQ(all[0].versionMinor, 10);
  EXPECT_EQ(all[0].taskId, "1");
  // The registration carries no session id because the id is handed out in its reply; the next
  // request is the first that can carry it.
  EXPECT_TRUE(all[0].sessionId.empty());
  EXPECT_EQ(all[1].sessionId, client.sessionId);
  EXPECT_EQ(standIn->requests(PTSLCommand::getSessionName).size(), 1u);
  standIn->clearRequests();
  EXPECT_TRUE(standIn->requests().empty());
}

class EventStreamTest : public StandInTest {
 protected:
  // An ASSERT returns only from this helper, not from the test that called it, so a failed
  // subscription is recorded and the test body still goes on.
  void subscribe(WireClient& client) {
    const auto reply = client.send(
        PTSLCommand::subscribeToEvents,
        R"({"events":[{"event_id":"EId_SessionOpened","event_data_json":"{}"},{"event_id":"EId_SessionCreated","event_data_json":"{}"},{"event_id":"EId_SessionClosed","event_data_json":"{}"}]})");
    ASSERT_EQ(reply.header().status(), ptsl::Completed) << reply.response_error_json();
  }

  // The event sits nested inside the reply body, as an object under "event" that holds its own
  // "event_id".
  static std::string eventId(const ptsl::Response& response) { return text(at(bodyOf(response), "event"), "event_id"); }
};

TEST_F(EventStreamTest, DeliversSessionEventsOnTheStreamingCallUntilARestartEndsIt) {
  start(HostProfile::v2025_10_0());
  auto client = connect(kCurrentHeader);
  subscribe(client);
  // A gRPC context serves one call and must outlive the reader made with it, hence its declaration
  // before the reader.
  grpc::ClientContext context;
  auto reader = client.stream(context, PTSLCommand::pollEvents);
  // The stream opens asynchronously. Waiting until the host counts one open stream keeps the
  // events below from being sent before there is a stream to receive them.
  ASSERT_TRUE(standIn->waitForEventStreams(1));

  ptsl::Response response;
  // The first event comes from a real command and the second is emitted by hand, so both sources
  // are shown to reach the same stream in order.
  client.send(PTSLCommand::closeSession, R"({"save_on_close":false})");
  ASSERT_TRUE(reader->Read(&response));
  EXPECT_EQ(eventId(response), "EId_SessionClosed");
  standIn->emitSessionEvent({"EId_SessionOpened", "{}"});
  ASSERT_TRUE(reader->Read(&response));
  EXPECT_EQ(eventId(response), "EId_SessionOpened");

  standIn->restart();
  // Read returning false marks the end of the stream; only then does Finish deliver the final
  // status.
  EXPECT_FALSE(reader->Read(&response));
  EXPECT_EQ(reader->Finish().error_code(), grpc::StatusCode::UNAVAILABLE);
  // The restarted host no longer knows the connection.
  EXPECT_NE(firstError(client.send(PTSLCommand::getTransportState)).second.find("RegisterConnection"),
            std::string::npos);
}

// The second request repeats one of the three events already subscribed. As it holds nothing new,
// the whole reply is a failure that names both the duplicate and the lack of any success.
TEST_F(EventStreamTest, ARepeatedSubscriptionIsRefusedAsAlreadySubscribed) {
  start(HostProfile::v2025_6_0());
  auto client = connect(kCurrentHeader);
  subscribe(client);
  const auto again = client.send(PTSLCommand::subscribeToEvents,
                                 R"({"events":[{"event_id":"EId_SessionOpened","event_data_json":"{}"}]})");
  EXPECT_EQ(again.header().status(), ptsl::Failed);
  EXPECT_NE(again.response_error_json().find("already subscribed"), std::string::npos);
  EXPECT_NE(again.response_error_json().find("No events were successfully subscribed"), std::string::npos);
}

TEST_F(EventStreamTest, AStreamWithoutSubscriptionIsAnsweredWithAnErrorAndEnds) {
  start(HostProfile::v2025_10_0());
  auto client = connect(kCurrentHeader);
  grpc::ClientContext context;
  auto reader = client.stream(context, PTSLCommand::pollEvents);
  ptsl::Response response;
  // The error travels as an ordinary response with a failed header. The stream then closes with an
  // OK gRPC status, so a client has to look at the header and not just at the result of Finish.
  ASSERT_TRUE(reader->Read(&response));
  EXPECT_EQ(response.header().status(), ptsl::Failed);
  EXPECT_FALSE(reader->Read(&response));
  EXPECT_TRUE(reader->Finish().ok());
}

TEST_F(EventStreamTest, StoppingTheStandInEndsOpenStreams) {
  start(HostProfile::v2025_10_0());
  auto client = connect(kCurrentHeader);
  subscribe(client);
  grpc::ClientContext context;
  auto reader = client.stream(context, PTSLCommand::pollEvents);
  ASSERT_TRUE(standIn->waitForEventStreams(1));
  standIn->stop();
  ptsl::Response response;
  EXPECT_FALSE(reader->Read(&response));
  EXPECT_FALSE(reader->Finish().ok());
  // Counted after the stream has finished on the client side, so the host must have dropped its
  // own record of it as well.
  EXPECT_EQ(standIn->openEventStreams(), 0u);
}

// ---- a scripting port that comes up late

// Whether something accepts a TCP connection on the loopback `port` now (as the helper probes it).
bool acceptsConnection(std::uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  // Port and address go out in network byte order. Port 8080 is 0x1F90 and must be stored as the
  // bytes 1F 90, whatever the byte order of the machine.
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Connecting to loopback is decided by the local kernel: it succeeds when a socket listens on
  // the port and is refused when none does.
  const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return connected;
}

TEST(ScriptingDelayTest, TheWorkstationRegistersAtOnceAndItsScriptingPortListensOnlyAfterTheDelay) {
  TemporaryFolder folder;
  // A workspace inside the temporary folder keeps the count of running applications to what this
  // test registers.
  const platform::Workspace workspace(folder.path() / "workspace");
  // Kept through both starts below and the pause between them.
  const testsupport::ReservedLoopbackPort reserved;
  StandInOptions options;
  options.port = reserved.port();
  // An hour is far longer than the test runs, so the checks for a closed port cannot race with the
  // port opening.
  options.scriptingDelay = std::chrono::hours(1);
  options.workspaceFolder = workspace.folder();
  auto standIn = std::make_unique<ProToolsStandIn>(options);
  // Registered, its port named, and nothing listening on it.
  EXPECT_EQ(workspace.runningApplications(std::string(ProToolsStandIn::kBundleIdentifier)).size(), 1u);
  EXPECT_EQ(standIn->port(), options.port);
  EXPECT_FALSE(acceptsConnection(options.port));
  // A timeout of zero asks for the present state without waiting out the delay.
  EXPECT_FALSE(standIn->waitUntilServing(std::chrono::milliseconds(0)));
  // Stopping ends the wait for the port: the workstation quits before its scripting came up.
  standIn->stop();
  // Being stopped during the delay is not a failure to serve; that flag is for a port that could
  // not be taken.
  EXPECT_FALSE(standIn->failedToServe());
  EXPECT_TRUE(workspace.runningApplications(std::string(ProToolsStandIn::kBundleIdentifier)).empty());
  EXPECT_FALSE(acceptsConnection(options.port));
  standIn.reset();

  // A short delay passes and the port serves as any other.
  options.scriptingDelay = std::chrono::milliseconds(20);
  standIn = std::make_unique<ProToolsStandIn>(options);
  ASSERT_TRUE(standIn->waitUntilServing(std::chrono::seconds(1)));
  EXPECT_TRUE(acceptsConnection(options.port));
  WireClient client(standIn->address(), kCurrentHeader);
  EXPECT_EQ(client.registerConnection().header().status(), ptsl::Completed);
}

TEST(ScriptingDelayTest, APortTakenWhenTheDelayEndsIsReportedAsAFailureToServe) {
  TemporaryFolder folder;
  ProToolsStandIn holder(StandInOptions{});
  StandInOptions options;
  options.port = holder.port();
  options.scriptingDelay = std::chrono::milliseconds(1);
  ProToolsStandIn late(options);
  EXPECT_FALSE(late.waitUntilServing(std::chrono::seconds(1)));
  EXPECT_TRUE(late.failedToServe());
}

// ---- a port kept for a workstation that starts later

// A server of another test's that reaches for `port` as any server does: binds it without address
// reuse and listens. A request for port 0 anywhere meets the same check before the port is handed
// out.
class OtherServer {
 public:
  // SOCK_CLOEXEC keeps the descriptor from being inherited by a program that the test process
  // executes.
  explicit OtherServer(std::uint16_t port) : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The chain stops at the first step that fails, so bind and listen never run on an invalid
    // descriptor. The constructor does not throw; a failure shows as listening() being false.
    listening_ = fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                 ::listen(fd_, 4) == 0;
  }
  ~OtherServer() {
    if (fd_ >= 0) ::close(fd_);
  }
  // The object owns its descriptor, and a copy would close the same number a second time.
  OtherServer(const OtherServer&) = delete;
  OtherServer& operator=(const OtherServer&) = delete;

  bool listening() const { return listening_; }

 private:
  // Negative when the socket could not be created, in which case the destructor closes nothing.
  int fd_;
  bool listening_ = false;
};

TEST(ReservedPortTest, NoOtherServerTakesTheReservedPortBeforeOrBetweenTheWorkstationsStarts) {
  const testsupport::ReservedLoopbackPort reserved;
  StandInOptions options;
  options.port = reserved.port();
  // The reservation occupies the port without listening on it, so a client is refused just as on
  // an unused port.
  EXPECT_FALSE(acceptsConnection(reserved.port()));

  // Between the reservation and the workstation's start, another server cannot take the port, and
  // the workstation then serves on it.
  const OtherServer before(reserved.port());
  EXPECT_FALSE(before.listening());
  std::unique_ptr<ProToolsStandIn> standIn;
  // With no scripting delay set, the port serves as soon as the constructor returns, which is why
  // the registration follows without a wait.
  ASSERT_NO_THROW(standIn = std::make_unique<ProToolsStandIn>(options));
  EXPECT_EQ(WireClient(standIn->address(), kCurrentHeader).registerConnection().header().status(), ptsl::Completed);

  // Once the workstation quits the port refuses again and is still kept: it serves on it again at
  // its next start.
  standIn.reset();
  EXPECT_FALSE(acceptsConnection(reserved.port()));
  const OtherServer between(reserved.port());
  EXPECT_FALSE(between.listening());
  ASSERT_NO_THROW(standIn = std::make_unique<ProToolsStandIn>(options));
  EXPECT_EQ(WireClient(standIn->address(), kCurrentHeader).registerConnection().header().status(), ptsl::Completed);
}

}  // namespace
}  // namespace standin::testing
