#include "VardaProToolsKit/Client/UnavailablePTSLTransport.h"

#include <gtest/gtest.h>

#include "Platform/Concurrency/CancellationError.h"

namespace varda::protools {
namespace {

const PTSLRequest kRequest{.taskId = 1, .command = PTSLCommand::getSessionName, .sessionId = "abc"};

template <class Call>
PTSLError failureOf(Call&& call) {
  try {
    call();
  } catch (const PTSLError& error) {
    return error;
  }
  ADD_FAILURE() << "the call did not fail";
  return PTSLError::commandFailed("no failure");
}

TEST(UnavailablePTSLTransportTests, SendFailsWithNotConnected) {
  UnavailablePTSLTransport transport;
  const PTSLError error = failureOf([&] { transport.send(kRequest, {}); });
  EXPECT_EQ(error, PTSLError::notConnected());
  EXPECT_EQ(error.message(), "Pro Tools is not reachable");
}

TEST(UnavailablePTSLTransportTests, AStreamEndsAtOnceWithNotConnected) {
  UnavailablePTSLTransport transport;
  const auto stream = transport.stream(PTSLRequest{.command = PTSLCommand::pollEvents});
  EXPECT_EQ(failureOf([&] { stream->next({}); }), PTSLError::notConnected());
  // An ended stream yields nothing more.
  EXPECT_EQ(stream->next({}), std::nullopt);
}

TEST(UnavailablePTSLTransportTests, ACancelledStreamEndsWithoutFailure) {
  UnavailablePTSLTransport transport;
  const auto stream = transport.stream(kRequest);
  stream->cancel();
  stream->cancel();
  EXPECT_EQ(stream->next({}), std::nullopt);
}

TEST(UnavailablePTSLTransportTests, AStopRequestWins) {
  UnavailablePTSLTransport transport;
  std::stop_source stop;
  stop.request_stop();
  EXPECT_THROW(transport.send(kRequest, stop.get_token()), platform::CancellationError);
  EXPECT_THROW(transport.stream(kRequest)->next(stop.get_token()), platform::CancellationError);
}

}  // namespace
}  // namespace varda::protools
