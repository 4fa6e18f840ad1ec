#include "VardaAAXPanelKit/AAXPanelDaemon/UnixSocketConnection.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <span>
#include <thread>
#include <vector>

#include "UnixSocketTestSupport.h"
#include "VardaAAXPanelKit/AAXPanelDaemon/UnixSocketError.h"
#include "VardaAAXPanelKit/AAXPanelDaemon/UnixSocketListener.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelFrameError.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelWire.h"

namespace varda::panelkit {
namespace {

using testing::kBudget;

platform::Data pattern(std::size_t size) {
  platform::Data bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>((i * 7 + 3) % 251);
  return bytes;
}

PanelFrame opaqueFrame(std::uint64_t requestId, std::size_t payloadSize) {
  return PanelFrame(PanelOpcode(0x09), requestId, pattern(payloadSize));
}

// A helper-side connection accepted from a real listener, and the panel's end of it.
class UnixSocketConnectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    listener = std::make_unique<UnixSocketListener>(testing::testPaths(), ::geteuid(), kBudget);
    client = testing::connectClient(listener->socketPath());
    connection = listener->accept();
    ASSERT_NE(connection, nullptr);
  }
  void TearDown() override {
    if (client >= 0) ::close(client);
  }

  // Replaces the connection with a fresh one from the same listener.
  void reconnect() {
    connection.reset();
    if (client >= 0) ::close(client);
    client = testing::connectClient(listener->socketPath());
    connection = listener->accept();
    ASSERT_NE(connection, nullptr);
  }

  void closeClient() {
    ::close(client);
    client = -1;
  }

  // Reads until `count` frames have arrived; the bytes were all written before, or are being
  // written by another thread.
  std::vector<PanelFrame> readUntil(std::size_t count, std::vector<std::size_t>* perCall = nullptr) {
    std::vector<PanelFrame> frames;
    while (frames.size() < count) {
      std::vector<PanelFrame> batch = connection->readFrames();
      if (perCall && !batch.empty()) perCall->push_back(batch.size());
      frames.insert(frames.end(), batch.begin(), batch.end());
      if (batch.empty()) std::this_thread::yield();
    }
    return frames;
  }

  testing::TemporaryXdgFolders xdg;
  std::unique_ptr<UnixSocketListener> listener;
  std::unique_ptr<UnixSocketConnection> connection;
  int client = -1;
};

TEST_F(UnixSocketConnectionTest, ReadsFramesSplitAcrossWritesInStreamOrder) {
  EXPECT_TRUE(connection->readFrames().empty()) << "nothing readable yet";
  const PanelFrame first(PanelOpcode::ping, 1);
  const PanelFrame second = opaqueFrame(2, 300);
  platform::Data stream = first.encoded();
  const platform::Data secondBytes = second.encoded();
  stream.insert(stream.end(), secondBytes.begin(), secondBytes.begin() + 20);
  testing::writeAll(client, stream);
  EXPECT_EQ(connection->readFrames(), std::vector<PanelFrame>{first});
  testing::writeAll(client, platform::Data(secondBytes.begin() + 20, secondBytes.end()));
  EXPECT_EQ(connection->readFrames(), std::vector<PanelFrame>{second});
}

TEST_F(UnixSocketConnectionTest, OneReadTakesAtMost64KiBSoAFastSenderCannotHogTheLoop) {
  // 50 frames of 4,112 bytes, about 200 KiB written at once by the panel.
  constexpr std::size_t kFrames = 50;
  platform::Data stream;
  std::vector<PanelFrame> sent;
  for (std::size_t i = 0; i < kFrames; ++i) {
    sent.push_back(opaqueFrame(i + 1, 4096));
    const platform::Data bytes = sent.back().encoded();
    stream.insert(stream.end(), bytes.begin(), bytes.end());
  }
  std::thread writer([&] { testing::writeAll(client, stream); });
  std::vector<std::size_t> perCall;
  const std::vector<PanelFrame> received = readUntil(kFrames, &perCall);
  writer.join();
  EXPECT_EQ(received, sent);
  // 65,536 bytes complete at most 16 frames of 4,112 bytes (one may finish with earlier bytes).
  for (const std::size_t count : perCall) EXPECT_LE(count, 16u);
  EXPECT_GE(perCall.size(), 4u);
}

TEST_F(UnixSocketConnectionTest, PeerThatSendsAFrameAndClosesAtOnceHasItsFrameReadThenTheClose) {
  const PanelFrame last(PanelOpcode::shutdown, 7);
  testing::writeAll(client, last.encoded());
  closeClient();
  // Both the frame and the end are readable in one call: the frame is never lost to the close.
  EXPECT_EQ(connection->readFrames(), std::vector<PanelFrame>{last});
  for (int call = 0; call < 2; ++call) {
    try {
      connection->readFrames();
      ADD_FAILURE() << "the close was not reported";
    } catch (const UnixSocketError& error) {
      EXPECT_EQ(error, UnixSocketError::connectionClosed());
    }
  }
}

TEST_F(UnixSocketConnectionTest, MalformedStreamIsReportedAsTheFrameError) {
  platform::Data header = PanelFrame(PanelOpcode::ping, 1).encoded();
  header[5] = 0x08;  // an unknown flag bit
  testing::writeAll(client, header);
  EXPECT_THROW(readUntil(1), PanelFrameError);
}

TEST_F(UnixSocketConnectionTest, FramesAreQueuedWholeOrNotAtAllWithinTheBudget) {
  struct Case {
    const char* name;
    std::size_t alreadyQueuedPayload;  // 0: nothing queued before
    std::size_t payload;
    bool fits;
  };
  const Case cases[] = {
      {"exactly the whole budget", 0, kBudget - 16, true},
      {"one byte over the budget", 0, kBudget - 15, false},
      {"exactly what is left", 100, kBudget - 16 - 116, true},
      {"one byte over what is left", 100, kBudget - 16 - 115, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reconnect();
    if (c.alreadyQueuedPayload > 0) connection->enqueue(opaqueFrame(1, c.alreadyQueuedPayload));
    const std::int64_t unsentBefore = connection->unsentBytes();
    const std::size_t itemsBefore = connection->queuedItemCount();
    EXPECT_EQ(connection->hasRoomFor(c.payload), c.fits) << "says the same as enqueue";
    if (c.fits) {
      connection->enqueue(opaqueFrame(2, c.payload));
      EXPECT_EQ(connection->unsentBytes(), kBudget);
      EXPECT_EQ(connection->queuedItemCount(), itemsBefore + 2);
    } else {
      try {
        connection->enqueue(opaqueFrame(2, c.payload));
        ADD_FAILURE() << "queued past the budget";
      } catch (const UnixSocketError& error) {
        EXPECT_EQ(error, UnixSocketError::queueLimitExceeded());
      }
      EXPECT_EQ(connection->unsentBytes(), unsentBefore);
      EXPECT_EQ(connection->queuedItemCount(), itemsBefore);
    }
  }
}

TEST_F(UnixSocketConnectionTest, HeaderAndPayloadAreSeparateItemsAndArriveAsTheEncodedFrame) {
  const PanelFrame empty(PanelOpcode::pong, 3);
  const PanelFrame withPayload(PanelOpcode::progress, 4, pattern(40),
                               PanelFrameFlags::hasPayload | PanelFrameFlags::payloadPlist);
  connection->enqueue(empty);
  EXPECT_EQ(connection->queuedItemCount(), 1u);
  EXPECT_EQ(connection->unsentBytes(), 16);
  connection->enqueue(withPayload);
  EXPECT_EQ(connection->queuedItemCount(), 3u);
  EXPECT_EQ(connection->unsentBytes(), 16 + 16 + 40);
  EXPECT_TRUE(connection->hasPendingWrites());

  connection->flush();
  EXPECT_FALSE(connection->hasPendingWrites());
  EXPECT_EQ(connection->queuedItemCount(), 0u);
  platform::Data expected = empty.encoded();
  const platform::Data second = withPayload.encoded();
  expected.insert(expected.end(), second.begin(), second.end());
  EXPECT_EQ(testing::readExactly(client, expected.size()), expected);
}

TEST_F(UnixSocketConnectionTest, FrameThatCannotBeEncodedIsRefusedBeforeQueuing) {
  const PanelFrame badFlags(PanelOpcode::result, 1, pattern(4), PanelFrameFlags::isError);
  EXPECT_THROW(connection->enqueue(badFlags), PanelFrameError);
  const PanelFrame oversized(PanelOpcode::result, 1, platform::Data(PanelWire::maxPayloadLength + 1));
  EXPECT_THROW(connection->enqueue(oversized), PanelFrameError);
  EXPECT_EQ(connection->queuedItemCount(), 0u);
}

TEST_F(UnixSocketConnectionTest, FlushThatFillsTheSocketKeepsTheRestAndContinuesFromTheSameByte) {
  // More than a socket buffer holds, so the first flush stops part-way through the payload.
  const PanelFrame big = opaqueFrame(9, 900'000);
  const PanelFrame after(PanelOpcode::pong, 10);
  connection->enqueue(big);
  connection->enqueue(after);
  connection->flush();
  ASSERT_TRUE(connection->hasPendingWrites()) << "the socket took everything at once";

  platform::Data received;
  platform::Data chunk(65'536);
  while (connection->hasPendingWrites() || received.size() < 900'000 + 32) {
    const ssize_t n = ::recv(client, chunk.data(), chunk.size(), 0);
    ASSERT_GT(n, 0);
    received.insert(received.end(), chunk.begin(), chunk.begin() + n);
    connection->flush();
  }
  platform::Data expected = big.encoded();
  const platform::Data tail = after.encoded();
  expected.insert(expected.end(), tail.begin(), tail.end());
  EXPECT_EQ(received, expected);
  EXPECT_EQ(connection->unsentBytes(), 0);
}

TEST_F(UnixSocketConnectionTest, FramesQueuedFromSeveralThreadsArriveWholeAndInEachThreadsOrder) {
  constexpr std::size_t kThreads = 4;
  constexpr std::size_t kFramesEach = 50;
  std::vector<std::thread> producers;
  for (std::size_t t = 0; t < kThreads; ++t) {
    producers.emplace_back([&, t] {
      for (std::size_t i = 0; i < kFramesEach; ++i) {
        connection->enqueue(opaqueFrame(t * 1000 + i, 1000 + t));
        connection->flush();
      }
    });
  }
  PanelFrameReassembler panel;
  std::vector<PanelFrame> received;
  platform::Data chunk(65'536);
  while (received.size() < kThreads * kFramesEach) {
    connection->flush();
    const ssize_t n = ::recv(client, chunk.data(), chunk.size(), MSG_DONTWAIT);
    if (n > 0) {
      auto frames = panel.append(std::span<const std::uint8_t>(chunk.data(), static_cast<std::size_t>(n)));
      received.insert(received.end(), frames.begin(), frames.end());
    } else {
      std::this_thread::yield();
    }
  }
  for (auto& producer : producers) producer.join();
  std::vector<std::uint64_t> nextOf(kThreads, 0);
  for (const PanelFrame& frame : received) {
    const std::size_t t = frame.requestId / 1000;
    ASSERT_LT(t, kThreads);
    EXPECT_EQ(frame.requestId % 1000, nextOf[t]++);
    EXPECT_EQ(frame.payload, pattern(1000 + t));
  }
}

TEST_F(UnixSocketConnectionTest, WritingToAPeerThatHasGoneFailsWithoutASignal) {
  closeClient();
  connection->enqueue(opaqueFrame(1, 10));
  try {
    connection->flush();
    FAIL() << "a write to a closed peer succeeded";
  } catch (const UnixSocketError& error) {
    EXPECT_EQ(error.kind(), UnixSocketError::Kind::writeFailed);
    EXPECT_EQ(error.errorNumber(), EPIPE);
  }
}

TEST_F(UnixSocketConnectionTest, ClosedConnectionRefusesEveryOperationAndDropsItsQueue) {
  connection->enqueue(opaqueFrame(1, 10));
  connection->close();
  connection->close();
  EXPECT_FALSE(connection->hasPendingWrites());
  const auto expectClosed = [](auto operation) {
    try {
      operation();
      ADD_FAILURE() << "worked on a closed connection";
    } catch (const UnixSocketError& error) {
      EXPECT_EQ(error, UnixSocketError::connectionClosed());
    }
  };
  expectClosed([&] { connection->readFrames(); });
  expectClosed([&] { connection->enqueue(PanelFrame(PanelOpcode::pong, 1)); });
  expectClosed([&] { connection->flush(); });
  char byte = 0;
  EXPECT_EQ(::recv(client, &byte, 1, 0), 0) << "the panel sees the close; unsent bytes are lost";
}

}  // namespace
}  // namespace varda::panelkit
