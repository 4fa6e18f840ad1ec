// The gRPC transport against a real gRPC server on loopback: what goes on the wire, how replies
// and failures come back, the shared channel, and cancellation of calls, streams and the wait for
// a connection.
#include "VardaProToolsKit/Client/GRPCChannelPTSLTransport.h"

#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <future>
#include <memory>
#include <optional>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Concurrency/CancellationError.h"
#include "Platform/Concurrency/VirtualClock.h"
#include "Platform/Logging/LogCapture.h"
#include "VardaProToolsKit/Models/PtslLog.h"
#include "tests/VardaProToolsKit/Client/PtslTestServer.h"

namespace varda::protools {
namespace {

using test::Answer;
using test::PtslTestServer;
using namespace std::chrono_literals;

constexpr const char* kLoopback = "127.0.0.1";

// A loopback port that refuses every connection: bound but never listening, and held while this
// lives so nothing else can take it.
class RefusingPort {
 public:
  RefusingPort() : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
    // The port stays zero, so bind lets the system choose a free one, and getsockname then reads
    // back which one it was.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      throw std::runtime_error("no loopback port to refuse connections on");
    }
    port_ = ntohs(address.sin_port);
  }
  ~RefusingPort() { ::close(fd_); }
  // The object owns the socket descriptor. A copy would close it a second time and could give up
  // the port while the other object still relies on it.
  RefusingPort(const RefusingPort&) = delete;
  RefusingPort& operator=(const RefusingPort&) = delete;

  std::uint16_t port() const { return port_; }

 private:
  int fd_;
  std::uint16_t port_ = 0;
};

// The session id is fixed, and the task id is what the test servers use to choose an answer, so
// tests that need different answers pass their own.
PTSLRequest requestFor(PTSLCommand command, std::int64_t taskId = 1) {
  return PTSLRequest{.taskId = taskId, .command = command, .sessionId = "conn-1"};
}

// The defaults describe a completed reply from a host that reports no version. The status is a
// plain int so that a row can hold a number outside the enum, such as 42.
struct ReplyHeader {
  int status = ptsl::Completed;
  int progress = 0;
  int version = 0;
  int minor = 0;
  int revision = 0;
};

// Without a header the message field stays unset, which is not the same as a default ReplyHeader:
// the transport reads the first as queued and the second as completed.
ptsl::Response reply(std::optional<ReplyHeader> header, std::string body, std::string error = "") {
  ptsl::Response response;
  if (header) {
    ptsl::ResponseHeader& wire = *response.mutable_header();
    wire.set_status(static_cast<ptsl::TaskStatus>(header->status));
    wire.set_progress(header->progress);
    wire.set_version(header->version);
    wire.set_version_minor(header->minor);
    wire.set_version_revision(header->revision);
  }
  response.set_response_body_json(std::move(body));
  response.set_response_error_json(std::move(error));
  return response;
}

ptsl::Response replyWithBody(std::string body) { return reply(ReplyHeader{}, std::move(body)); }

// The row of a table that a request's task id names.
std::size_t rowOf(const ptsl::Request& request) { return std::stoul(request.header().task_id()); }

// Other exception types are not caught, so a CancellationError escapes and fails the test. When
// nothing is thrown, the failure is recorded and a placeholder error is returned so that the
// caller's comparison can still run.
template <class Call>
PTSLError failureOf(Call&& call) {
  try {
    call();
  } catch (const PTSLError& error) {
    return error;
  }
  ADD_FAILURE() << "the call did not fail with a PTSLError";
  return PTSLError::commandFailed("no failure");
}

// Reads until the stream reports its end with an empty optional. A stream that fails throws out of
// here, and one that the server holds open would block, because the stop token is empty.
std::vector<std::string> bodiesOf(PTSLResponseStream& stream) {
  std::vector<std::string> bodies;
  while (const std::optional<PTSLResponse> response = stream.next({})) bodies.push_back(response->bodyJSON);
  return bodies;
}

// ---- What goes on the wire ----

TEST(GRPCChannelPTSLTransportTests, TheRequestHeaderCarriesTheRequest) {
  struct Row {
    PTSLRequest request;
    const char* taskId;
    ptsl::CommandId command;
    int version;
    int minor;
    int revision;
  };
  const std::vector<Row> rows = {
      // Before registration: no session id; a legacy header version has no minor and no revision.
      {{.taskId = 12, .command = PTSLCommand::registerConnection, .sessionId = "",
        .bodyJSON = R"({"company_name":"Varda","application_name":"Orvin 2"})",
        .headerVersion = PTSLHeaderVersion::legacy(5)},
       "12", ptsl::RegisterConnection, 5, 0, 0},
      {{.taskId = -7, .command = PTSLCommand::importAudio, .sessionId = "conn-1",
        .bodyJSON = R"({"session_path":"\/Users\/m\/Caf\u00e9 ✓.ptx"})", .headerVersion = PTSLHeaderVersion::current},
       "-7", ptsl::Import, 2025, 10, 0},
      {{.taskId = 3, .command = PTSLCommand::deleteTracks, .sessionId = "conn-1", .bodyJSON = "",
        .headerVersion = {2025, 6, std::nullopt}},
       "3", ptsl::DeleteTracks, 2025, 6, 0},
  };
  // An empty Answer is enough, since this test looks at the requests and ignores the replies.
  PtslTestServer server([](const ptsl::Request&) { return Answer{}; });
  GRPCChannelPTSLTransport transport(kLoopback, server.port());
  // A send returns before the next one starts, so the server's list has the same order as the rows
  // and can be compared by index.
  for (const Row& row : rows) transport.send(row.request, {});

  const std::vector<ptsl::Request> received = server.requests();
  ASSERT_EQ(received.size(), rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(rows[i].taskId);
    const ptsl::RequestHeader& header = received[i].header();
    EXPECT_EQ(header.task_id(), rows[i].taskId);
    EXPECT_EQ(header.command(), rows[i].command);
    EXPECT_EQ(header.version(), rows[i].version);
    EXPECT_EQ(header.version_minor(), rows[i].minor);
    // An absent revision goes out as 0, as the third row shows with its header of 2025, 6 and no
    // revision.
    EXPECT_EQ(header.version_revision(), rows[i].revision);
    EXPECT_EQ(header.session_id(), rows[i].request.sessionId);
    EXPECT_EQ(header.versioned_request_header_json(), "");
    EXPECT_EQ(received[i].request_body_json(), rows[i].request.bodyJSON);
  }
}

// ---- What comes back ----

TEST(GRPCChannelPTSLTransportTests, TheReplyHeaderAndPayloadsAreMappedAndLogged) {
  using platform::LogLevel;
  using Line = std::pair<LogLevel, std::string>;
  const std::string errors =
      R"({"errors":[{"command_error_type":"PT_UnknownError","command_error_message":"boom","is_warning":false}]})";
  struct Row {
    const char* name;
    PTSLCommand command;
    ptsl::Response reply;
    std::optional<std::string> errorJSON;
    PTSLTaskStatus status;
    std::optional<PTSLVersion> hostVersion;
    std::vector<Line> log;
  };
  const std::vector<Row> rows = {
      {"no header reads as queued, version 0", PTSLCommand::getTrackList, reply(std::nullopt, "{}"), std::nullopt,
       PTSLTaskStatus::queued, std::nullopt,
       {{LogLevel::debug, "PTSL GetTrackList → status=queued progress=0 host=unreported body=2B"}}},
      {"version 0 announces no host", PTSLCommand::getSessionName,
       reply(ReplyHeader{.status = ptsl::InProgress, .progress = 40, .version = 0, .minor = 5}, ""), std::nullopt,
       PTSLTaskStatus::inProgress, std::nullopt,
       {{LogLevel::debug, "PTSL GetSessionName → status=inProgress progress=40 host=unreported body=0B"}}},
      // 17 characters, 20 bytes: the line counts characters.
      {"2025.10.0 announces that host", PTSLCommand::getSessionName,
       reply(ReplyHeader{.version = 2025, .minor = 10, .revision = 0}, R"({"name":"Café ✓"})"), std::nullopt,
       PTSLTaskStatus::completed, PTSLVersion{2025, 10, 0},
       {{LogLevel::debug, "PTSL GetSessionName → status=completed progress=0 host=PTSL 2025.10.0 body=17B"}}},
      {"a negative version announces no host", PTSLCommand::cut,
       reply(ReplyHeader{.version = -1, .minor = 2}, "{}"), std::nullopt, PTSLTaskStatus::completed,
       std::nullopt, {{LogLevel::debug, "PTSL Cut → status=completed progress=0 host=unreported body=2B"}}},
      {"an error payload is kept verbatim and logged", PTSLCommand::importAudio,
       reply(ReplyHeader{.status = ptsl::Failed, .progress = 100, .version = 2025, .minor = 6, .revision = 1}, "",
             errors),
       errors, PTSLTaskStatus::failed, PTSLVersion{2025, 6, 1},
       {{LogLevel::debug, "PTSL Import → status=failed progress=100 host=PTSL 2025.6.1 body=0B"},
        {LogLevel::info, "PTSL Import error payload: " + errors}}},
      {"an unknown status reads as completed", PTSLCommand::getTrackList,
       reply(ReplyHeader{.status = 42}, "[]"), std::nullopt, PTSLTaskStatus::completed, std::nullopt,
       {{LogLevel::debug, "PTSL GetTrackList → status=completed progress=0 host=unreported body=2B"}}},
  };
  // The loop below uses the row index as task id, so the server can find the reply without keeping
  // state. The handler refers to rows, which is declared first and therefore outlives the server.
  PtslTestServer server([&](const ptsl::Request& request) { return Answer{.replies = {rows[rowOf(request)].reply}}; });
  GRPCChannelPTSLTransport transport(kLoopback, server.port());

  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Row& row = rows[i];
    SCOPED_TRACE(row.name);
    // Opened anew for each row, so the captured lines belong to that row's single send.
    const platform::LogCapture capture(
        {.subsystem = std::string(kPtslLogSubsystem), .category = std::string(kPtslLogCategory)});
    const PTSLResponse response = transport.send(requestFor(row.command, static_cast<std::int64_t>(i)), {});
    EXPECT_EQ(response.bodyJSON, row.reply.response_body_json());
    // An empty error text on the wire comes back as no error at all, not as an empty string. Only
    // the row with a real payload expects a value.
    EXPECT_EQ(response.errorJSON, row.errorJSON);
    EXPECT_EQ(response.status, row.status);
    // The major version decides whether a host is announced. With 0 or -1 there is none, even
    // though those rows carry a minor of 5 or 2, while 2025 with minor 10 and revision 0 gives
    // 2025.10.0.
    EXPECT_EQ(response.hostVersion, row.hostVersion);
    std::vector<Line> logged;
    for (const platform::LogEntry& entry : capture.entries()) logged.emplace_back(entry.level, entry.message);
    // Level, text and order are compared together, so the error payload must follow the summary
    // line and be logged at info, not debug.
    EXPECT_EQ(logged, row.log);
  }
}

TEST(GRPCChannelPTSLTransportTests, AFailedCallBecomesConnectionFailedAndTheChannelStays) {
  struct Row {
    grpc::Status status;
    const char* message;
  };
  // With an empty status text the message is built from the code's name and number, as in
  // "unavailable (14)". When the server supplies a text, as in the last row, that text alone is
  // the message.
  const std::vector<Row> rows = {
      {grpc::Status(grpc::StatusCode::UNAVAILABLE, ""), "gRPC status unavailable (14)"},
      {grpc::Status(grpc::StatusCode::DEADLINE_EXCEEDED, ""), "gRPC status deadline exceeded (4)"},
      {grpc::Status(grpc::StatusCode::FAILED_PRECONDITION, ""), "gRPC status failed precondition (9)"},
      {grpc::Status(grpc::StatusCode::INTERNAL, "Pro Tools is busy"), "Pro Tools is busy"},
  };
  PtslTestServer server([&](const ptsl::Request& request) {
    const std::size_t row = rowOf(request);
    // Task ids beyond the table, such as the 99 used after the loop, get a normal reply, so the
    // same server serves the failing calls and the one that must succeed.
    return row < rows.size() ? Answer{.status = rows[row].status} : Answer{.replies = {replyWithBody("{}")}};
  });
  GRPCChannelPTSLTransport transport(kLoopback, server.port());

  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(rows[i].message);
    const PTSLRequest request = requestFor(PTSLCommand::getSessionName, static_cast<std::int64_t>(i));
    EXPECT_EQ(failureOf([&] { transport.send(request, {}); }), PTSLError::connectionFailed(rows[i].message));
  }
  // A failed call leaves the channel for the next request.
  EXPECT_EQ(transport.send(requestFor(PTSLCommand::getSessionName, 99), {}).bodyJSON, "{}");
  const std::vector<std::string> peers = server.peers();
  // A new connection would normally come from another client port and show up as a different peer
  // address, so equal peers mean that the failures did not make the transport reconnect.
  EXPECT_THAT(peers, ::testing::Each(peers.front()));
}

// ---- The shared channel and the wait for a connection ----

TEST(GRPCChannelPTSLTransportTests, SendsIssuedTogetherShareOneConnection) {
  // The server answers only once both calls are in flight, so the two sends overlap.
  PtslTestServer server([](const ptsl::Request&) { return Answer{.holdUntilRequests = 2}; });
  GRPCChannelPTSLTransport transport(kLoopback, server.port());
  auto send = [&](std::int64_t taskId) { return transport.send(requestFor(PTSLCommand::getTrackList, taskId), {}); };

  // The two sends need their own threads: the server holds the first reply until a second request
  // arrives, so sending them one after the other would block forever.
  auto first = std::async(std::launch::async, send, 1);
  auto second = std::async(std::launch::async, send, 2);
  // The Answer sets no reply, and the result reads as queued, the same status as for a reply
  // without a header.
  EXPECT_EQ(first.get().status, PTSLTaskStatus::queued);
  EXPECT_EQ(second.get().status, PTSLTaskStatus::queued);
  // Starts after both earlier calls have finished, so it shows that the connection is kept between
  // calls and not just shared by overlapping ones. Two requests have already arrived, so this one
  // is not held.
  send(3);

  // One peer address: one client connection, so one channel, for all three calls.
  const std::vector<std::string> peers = server.peers();
  ASSERT_EQ(peers.size(), 3U);
  EXPECT_THAT(peers, ::testing::Each(peers.front()));
}

TEST(GRPCChannelPTSLTransportTests, ACallFailsWhenNothingAnswersWithinTheConnectionWait) {
  // Declared before the transport, so the port stays reserved until the transport is gone.
  const RefusingPort refusing;
  platform::VirtualClock clock;
  GRPCChannelPTSLTransport transport(kLoopback, refusing.port(), {.sleeper = &clock});

  // send blocks until the connection wait ends, so it runs on another thread while this one moves
  // the clock.
  auto reply = std::async(std::launch::async, [&] { transport.send(requestFor(PTSLCommand::getSessionName), {}); });
  // The transport must be asleep before the clock moves. If time advanced first, the sleep would
  // start from the later time and nothing would end it.
  clock.waitForSleepers(1);
  clock.advance(30s);
  // get rethrows the exception from the other thread. The error has the same text as a server's
  // UNAVAILABLE status without a message.
  EXPECT_EQ(failureOf([&] { reply.get(); }), PTSLError::connectionFailed("gRPC status unavailable (14)"));
}

TEST(GRPCChannelPTSLTransportTests, AStopRequestEndsTheWaitForAConnection) {
  const RefusingPort refusing;
  platform::VirtualClock clock;
  GRPCChannelPTSLTransport transport(kLoopback, refusing.port(), {.sleeper = &clock});
  std::stop_source stop;

  auto reply = std::async(std::launch::async,
                          [&] { transport.send(requestFor(PTSLCommand::getSessionName), stop.get_token()); });
  // Makes sure that the stop request meets a transport already waiting for its connection. The
  // clock is not advanced in this test, so the timeout cannot be what ends the wait.
  clock.waitForSleepers(1);
  stop.request_stop();
  // A stop is reported as CancellationError and not as a PTSLError, so callers can tell their own
  // cancellation from a failed connection.
  EXPECT_THROW(reply.get(), platform::CancellationError);
}

TEST(GRPCChannelPTSLTransportTests, AStopRequestCancelsASendThatWaitsForProTools) {
  // Task 1 is held until the client gives up on it; later tasks are answered.
  PtslTestServer server([](const ptsl::Request& request) {
    return rowOf(request) == 1 ? Answer{.holdUntilCancelled = true} : Answer{.replies = {replyWithBody("{}")}};
  });
  GRPCChannelPTSLTransport transport(kLoopback, server.port());
  std::stop_source stop;

  auto reply = std::async(std::launch::async,
                          [&] { transport.send(requestFor(PTSLCommand::exportMix, 1), stop.get_token()); });
  // The call must have reached the server before the stop, or the test would exercise the
  // connection wait instead of a call in progress.
  server.waitForRequests(1);
  stop.request_stop();
  EXPECT_THROW(reply.get(), platform::CancellationError);
  // Checks the server's side: the call itself was cancelled on the wire, not just abandoned by the
  // client.
  server.waitForCancellations(1);

  // Cancelling one call leaves the transport usable for the next.
  EXPECT_EQ(transport.send(requestFor(PTSLCommand::getSessionName, 2), {}).bodyJSON, "{}");
}

TEST(GRPCChannelPTSLTransportTests, ATransportNeverUsedClosesNothing) {
  // The test passes if the transport can be built and destroyed without a crash or a hang when no
  // request was made.
  const RefusingPort refusing;
  { const GRPCChannelPTSLTransport transport(kLoopback, refusing.port()); }
  SUCCEED();
}

// ---- Streams ----

TEST(GRPCChannelPTSLTransportTests, AStreamYieldsEveryReplyInOrderThenEnds) {
  PtslTestServer server([](const ptsl::Request&) {
    return Answer{.replies = {replyWithBody(R"({"n":1})"), replyWithBody(R"({"n":2})"), replyWithBody(R"({"n":3})")}};
  });
  GRPCChannelPTSLTransport transport(kLoopback, server.port());
  // Opened before the stream starts, so that no reply can be logged before the capture is
  // listening.
  const platform::LogCapture capture(
      {.subsystem = std::string(kPtslLogSubsystem), .category = std::string(kPtslLogCategory)});

  const auto stream = transport.stream(requestFor(PTSLCommand::pollEvents, 5));
  EXPECT_EQ(bodiesOf(*stream), (std::vector<std::string>{R"({"n":1})", R"({"n":2})", R"({"n":3})"}));
  // Asking again after the end gives another empty result; it neither blocks nor throws.
  EXPECT_EQ(stream->next({}), std::nullopt);

  ASSERT_EQ(server.requests().size(), 1U);
  EXPECT_EQ(server.requests().front().header().command(), ptsl::PollEvents);
  EXPECT_EQ(server.requests().front().header().task_id(), "5");
  // A streamed reply is logged in the same form as the reply to a send. The body {"n":1} has 7
  // characters, hence 7B, and the status comes from the default ReplyHeader.
  EXPECT_THAT(capture.messages(),
              ::testing::ElementsAre("PTSL PollEvents → status=completed progress=0 host=unreported body=7B",
                                     "PTSL PollEvents → status=completed progress=0 host=unreported body=7B",
                                     "PTSL PollEvents → status=completed progress=0 host=unreported body=7B"));
}

TEST(GRPCChannelPTSLTransportTests, AFailingStreamYieldsItsRepliesThenTheFailure) {
  PtslTestServer server([](const ptsl::Request&) {
    return Answer{.replies = {replyWithBody("{}")},
                  .status = grpc::Status(grpc::StatusCode::UNAVAILABLE, "Pro Tools quit")};
  });
  GRPCChannelPTSLTransport transport(kLoopback, server.port());

  const auto stream = transport.stream(requestFor(PTSLCommand::pollEvents));
  // The reply that arrived before the failing status is still handed out first.
  EXPECT_EQ(stream->next({})->bodyJSON, "{}");
  EXPECT_EQ(failureOf([&] { stream->next({}); }), PTSLError::connectionFailed("Pro Tools quit"));
  // The failure is thrown once; after that the stream counts as ended.
  EXPECT_EQ(stream->next({}), std::nullopt);
}

TEST(GRPCChannelPTSLTransportTests, AStreamFailsWhenNothingAnswersWithinTheConnectionWait) {
  const RefusingPort refusing;
  platform::VirtualClock clock;
  GRPCChannelPTSLTransport transport(kLoopback, refusing.port(), {.sleeper = &clock});

  // stream returns without waiting for a connection. The wait starts on its own, before next is
  // called, so this test needs no second thread.
  const auto stream = transport.stream(requestFor(PTSLCommand::pollEvents));
  clock.waitForSleepers(1);
  clock.advance(30s);
  // The wait has already run out by virtual time, and the caller learns of it from next.
  EXPECT_EQ(failureOf([&] { stream->next({}); }), PTSLError::connectionFailed("gRPC status unavailable (14)"));
}

// A stream whose call the server holds open until the client cancels it.
class HeldStreamTests : public ::testing::Test {
 protected:
  // The order of these members matters. The transport needs the server's port and the stream needs
  // the transport, and destruction runs the other way, so the stream cancels its held call before
  // the server goes.
  PtslTestServer server_{[](const ptsl::Request&) { return Answer{.holdUntilCancelled = true}; }};
  GRPCChannelPTSLTransport transport_{kLoopback, server_.port()};
  // The call is opened while the fixture is built, so it may already be on its way when the test
  // body begins.
  std::unique_ptr<PTSLResponseStream> stream_ = transport_.stream(requestFor(PTSLCommand::pollEvents));
};

TEST_F(HeldStreamTests, AStopRequestDuringNextCancelsTheCall) {
  std::stop_source stop;
  auto next = std::async(std::launch::async, [&] { return stream_->next(stop.get_token()); });
  server_.waitForRequests(1);
  stop.request_stop();
  // A stop through the token makes the waiting next throw, in contrast to cancel, which ends it
  // quietly.
  EXPECT_THROW(next.get(), platform::CancellationError);
  server_.waitForCancellations(1);
  // After the stop the stream has ended for good: a call with a fresh, empty token returns at once
  // with no value.
  EXPECT_EQ(stream_->next({}), std::nullopt);
}

TEST_F(HeldStreamTests, CancelEndsAWaitingNextAndTheCall) {
  auto next = std::async(std::launch::async, [&] { return stream_->next({}); });
  server_.waitForRequests(1);
  stream_->cancel();
  // cancel is the caller's own way to finish, so the waiting next reports a normal end and no
  // error.
  EXPECT_EQ(next.get(), std::nullopt);
  server_.waitForCancellations(1);
}

TEST_F(HeldStreamTests, DestroyingTheStreamCancelsTheCall) {
  // Without this wait the stream could be destroyed before its call reached the server, and there
  // would be no cancellation there to count.
  server_.waitForRequests(1);
  stream_.reset();
  server_.waitForCancellations(1);
}

TEST(GRPCChannelPTSLTransportTests, DestroyingAStreamThatWaitsForAConnectionEndsTheWait) {
  const RefusingPort refusing;
  platform::VirtualClock clock;
  GRPCChannelPTSLTransport transport(kLoopback, refusing.port(), {.sleeper = &clock});
  auto stream = transport.stream(requestFor(PTSLCommand::pollEvents));
  clock.waitForSleepers(1);
  stream.reset();
  // Checked right after the reset with no further waiting, so the destructor must have ended the
  // sleep by the time it returns.
  EXPECT_EQ(clock.sleeperCount(), 0U);
}

TEST(GRPCChannelPTSLTransportTests, AStreamOutlivesItsTransport) {
  PtslTestServer server(
      [](const ptsl::Request&) { return Answer{.replies = {replyWithBody("1"), replyWithBody("2")}}; });
  auto transport = std::make_unique<GRPCChannelPTSLTransport>(kLoopback, server.port());
  const auto stream = transport->stream(requestFor(PTSLCommand::pollEvents));
  // The stream must itself keep alive what it needs of the channel, because both replies are read
  // after the transport is gone.
  transport.reset();
  EXPECT_EQ(bodiesOf(*stream), (std::vector<std::string>{"1", "2"}));
}

}  // namespace
}  // namespace varda::protools
