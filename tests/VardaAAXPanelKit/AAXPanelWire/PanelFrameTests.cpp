// Frame encoding, the flag and length rule, and cutting frames out of a byte stream.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "VardaAAXPanelKit/AAXPanelWire/PanelFrame.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelFrameError.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelFrameReassembler.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelWire.h"

namespace varda::panelkit {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A raw header, written by hand so that tests can send what the encoder would refuse.
Bytes header(std::uint32_t length, std::uint8_t opcode, std::uint8_t flags, std::uint16_t version = 1,
             std::uint64_t requestId = 0) {
  Bytes bytes;
  // The low byte of a field goes first, so a length of 0x0102 becomes 02 01 00 00. The widths 4,
  // 1, 1, 2 and 8 add up to 16 bytes, with the opcode at index 4, the flags at 5, the version at 6
  // and the request id at 8. No value is checked here.
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(length >> (8 * i)));
  bytes.push_back(opcode);
  bytes.push_back(flags);
  for (int i = 0; i < 2; ++i) bytes.push_back(static_cast<std::uint8_t>(version >> (8 * i)));
  for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<std::uint8_t>(requestId >> (8 * i)));
  return bytes;
}

Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The error `call` throws, or nullopt when it returns.
template <class Call>
std::optional<PanelFrameError> errorOf(Call&& call) {
  // An exception of another type passes through and fails the running test, so the wrong kind of
  // error cannot be taken for success. Returning nullopt is what lets a table row say that no
  // error is expected.
  try {
    call();
  } catch (const PanelFrameError& error) {
    return error;
  }
  return std::nullopt;
}

// The flag and length rule, over every known combination and a few unknown bits; the encoder and
// the reassembler must agree on each.
TEST(PanelFrameTests, FlagAndLengthMatrix) {
  struct Case {
    std::uint8_t flags;
    std::uint32_t length;
    std::optional<PanelFrameError> expected;
  };
  const auto invalid = PanelFrameError::invalidFlags;
  // The rows fix three rules and their order. Bits above 0x07 are refused first, and the error
  // names just those bits: 0x0B gives 0x08 and 0xFF gives 0xF8. Next, 0x01 must be set exactly
  // when the length is above zero, and 0x02 needs 0x01, or the result is invalidFlags. Last, 0x04
  // needs both 0x01 and 0x02, so with 3 bytes 0x05 gives invalidErrorFlags while 0x07 passes.
  const std::vector<Case> cases = {
      {0x00, 0, std::nullopt},
      {0x00, 3, invalid(0x00, 3)},
      {0x01, 0, invalid(0x01, 0)},
      {0x01, 3, std::nullopt},
      {0x02, 0, invalid(0x02, 0)},
      {0x02, 3, invalid(0x02, 3)},
      {0x03, 0, invalid(0x03, 0)},
      {0x03, 3, std::nullopt},
      {0x04, 0, PanelFrameError::invalidErrorFlags()},
      {0x04, 3, invalid(0x04, 3)},
      {0x05, 0, invalid(0x05, 0)},
      {0x05, 3, PanelFrameError::invalidErrorFlags()},
      {0x06, 0, invalid(0x06, 0)},
      {0x06, 3, invalid(0x06, 3)},
      {0x07, 0, invalid(0x07, 0)},
      {0x07, 3, std::nullopt},
      {0x08, 0, PanelFrameError::unknownFlagBits(0x08)},
      {0x08, 3, PanelFrameError::unknownFlagBits(0x08)},
      {0x0B, 3, PanelFrameError::unknownFlagBits(0x08)},
      {0xFF, 3, PanelFrameError::unknownFlagBits(0xF8)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "flags " << int(c.flags) << " length " << c.length);
    // The constructor takes bad flags without complaint; the rule is applied in encoded(). Request
    // id 1 and the 0xAB payload match the hand-written bytes below, so the decoded frame can be
    // compared with this one.
    const PanelFrame frame(PanelOpcode(0x09), 1, Bytes(c.length, 0xAB), PanelFrameFlags(c.flags));
    EXPECT_EQ(errorOf([&] { (void)frame.encoded(); }), c.expected);

    // A refused header stays buffered, so a reassembler shared between cases would keep reporting
    // the first error.
    PanelFrameReassembler reassembler;
    std::vector<PanelFrame> frames;
    const auto received = errorOf([&] {
      frames = reassembler.append(concat({header(c.length, 0x09, c.flags, 1, 1), Bytes(c.length, 0xAB)}));
    });
    EXPECT_EQ(received, c.expected);
    if (!c.expected) {
      // Stops the test before frames[0] could be read from an empty vector.
      ASSERT_EQ(frames.size(), 1u);
      EXPECT_EQ(frames[0], frame);
    }
  }
}

TEST(PanelFrameTests, EncodesHeaderLittleEndian) {
  const PanelFrame frame(PanelOpcode::error, 2, Bytes{1, 2, 3, 4, 5}, PanelFrameFlags(0x07));
  // Length 5, opcode 0x85, flags 0x07, version 1 in two bytes, request id 2 in eight, then the
  // payload. The length counts the payload alone, not the 16 header bytes.
  const Bytes expected = {0x05, 0x00, 0x00, 0x00, 0x85, 0x07, 0x01, 0x00, 0x02, 0x00, 0x00,
                          0x00, 0x00, 0x00, 0x00, 0x00, 1,    2,    3,    4,    5};
  EXPECT_EQ(frame.encoded(), expected);

  const PanelFrame big(PanelOpcode(0x0A), 0x0102030405060708ull, Bytes{9});
  // The eight bytes of this request id all differ, so a swapped or lost byte would show at index 8
  // to 15.
  const Bytes bigBytes = big.encoded();
  EXPECT_EQ(Bytes(bigBytes.begin() + 8, bigBytes.begin() + 16), (Bytes{8, 7, 6, 5, 4, 3, 2, 1}));
}

TEST(PanelFrameTests, OpaqueFormSetsHasPayloadOnlyWithBytes) {
  // Without a flags argument the constructor derives them from the payload: bytes give hasPayload,
  // no bytes give empty flags. Index 5 of the encoded frame is the flags byte.
  EXPECT_EQ(PanelFrame(PanelOpcode(0x09), 1, Bytes{1, 2, 3}).flags, PanelFrameFlags::hasPayload);
  EXPECT_EQ(PanelFrame(PanelOpcode(0x09), 1, Bytes{1, 2, 3}).encoded()[5], 0x01);
  EXPECT_TRUE(PanelFrame(PanelOpcode::ping, 1).flags.isEmpty());
  EXPECT_EQ(PanelFrame(PanelOpcode::ping, 1).encoded().size(), PanelFrame::headerLength);
}

TEST(PanelFrameTests, EncoderRefusesOversizedPayload) {
  const PanelFrame atLimit(PanelOpcode(0x09), 1, Bytes(PanelWire::maxPayloadLength, 0));
  EXPECT_EQ(atLimit.encoded().size(), PanelWire::maxPayloadLength + PanelFrame::headerLength);
  // An oversized frame can be built but not encoded. The limit is 33,554,432 payload bytes, the
  // header not included, so one byte more is reported as 33,554,433.
  const PanelFrame over(PanelOpcode(0x09), 1, Bytes(PanelWire::maxPayloadLength + 1, 0));
  EXPECT_EQ(errorOf([&] { (void)over.encoded(); }), PanelFrameError::oversizedPayload(33'554'433));
}

TEST(PanelFrameReassemblerTests, CutsFramesHoweverTheStreamIsSplit) {
  const std::vector<PanelFrame> sent = {
      PanelFrame(PanelOpcode::ping, 1),
      PanelFrame(PanelOpcode(0x09), 2, Bytes{10, 20, 30}),
      PanelFrame(PanelOpcode::progress, 3, Bytes(300, 7), PanelFrameFlags(0x03)),
      PanelFrame(PanelOpcode::error, 4, Bytes{1}, PanelFrameFlags(0x07)),
      PanelFrame(PanelOpcode::pong, 0xFFFFFFFFFFFFFFFFull),
  };
  Bytes stream;
  for (const auto& frame : sent) {
    const Bytes bytes = frame.encoded();
    stream.insert(stream.end(), bytes.begin(), bytes.end());
  }
  // Every chunk size from one byte to the whole stream at once.
  for (std::size_t chunk = 1; chunk <= stream.size(); chunk += (chunk < 40 ? 1 : 37)) {
    // The stream is 16 + 19 + 316 + 17 + 16 = 384 bytes. The chunk size runs from 1 to 40 and then
    // in steps of 37 up to 373, so small chunks cut inside headers and payloads while large ones
    // carry several frames at once.
    SCOPED_TRACE(chunk);
    PanelFrameReassembler reassembler;
    std::vector<PanelFrame> received;
    for (std::size_t at = 0; at < stream.size(); at += chunk) {
      // The last chunk may be shorter: with chunks of 7, 54 of them cover 378 bytes and 6 remain.
      const std::size_t n = std::min(chunk, stream.size() - at);
      for (auto& frame : reassembler.append(std::span(stream).subspan(at, n))) received.push_back(std::move(frame));
    }
    EXPECT_EQ(received, sent);
    EXPECT_EQ(reassembler.bufferedByteCount(), 0u);
  }
}

TEST(PanelFrameReassemblerTests, FrameCompletesOnlyWithItsLastByte) {
  PanelFrameReassembler reassembler;
  const Bytes ping = header(0, 0x08, 0x00, 1, 5);
  // A frame without payload is complete at byte 16, so 15 bytes must yield nothing.
  EXPECT_TRUE(reassembler.append(std::span(ping).first(15)).empty());
  EXPECT_EQ(reassembler.append(std::span(ping).subspan(15)).size(), 1u);

  const Bytes frame = PanelFrame(PanelOpcode(0x09), 6, Bytes{1, 2, 3, 4}).encoded();
  // The frame is 20 bytes long. The first cut falls inside the request id, the second piece brings
  // the rest of the header and two payload bytes, and the last two bytes complete it.
  EXPECT_TRUE(reassembler.append(std::span(frame).first(10)).empty());
  EXPECT_TRUE(reassembler.append(std::span(frame).subspan(10, 8)).empty());
  const auto last = reassembler.append(std::span(frame).subspan(18));
  ASSERT_EQ(last.size(), 1u);
  EXPECT_EQ(last[0].payload, (Bytes{1, 2, 3, 4}));
  EXPECT_EQ(last[0].requestId, 6u);
}

TEST(PanelFrameReassemblerTests, LengthCeilingIsCheckedOnTheHeaderAlone) {
  PanelFrameReassembler accepts;
  // The header announces the largest allowed payload but none of it follows, so the reassembler
  // waits with just the 16 header bytes buffered.
  EXPECT_TRUE(accepts.append(header(PanelWire::maxPayloadLength, 0x09, 0x01)).empty());
  EXPECT_EQ(accepts.bufferedByteCount(), PanelFrame::headerLength);

  PanelFrameReassembler refuses;
  EXPECT_EQ(errorOf([&] { refuses.append(header(PanelWire::maxPayloadLength + 1, 0x09, 0x01)); }),
            PanelFrameError::oversizedPayload(33'554'433));
  // The second header claims 4,294,967,295 bytes, yet the error still names the length from the
  // first one.
  EXPECT_EQ(errorOf([&] { refuses.append(header(0xFFFFFFFFu, 0x09, 0x01)); }),
            PanelFrameError::oversizedPayload(33'554'433));  // the first bad header stays in front
}

TEST(PanelFrameReassemblerTests, VersionZeroAndOneAreAccepted) {
  for (const std::uint16_t version : {0, 1}) {
    PanelFrameReassembler reassembler;
    EXPECT_EQ(reassembler.append(header(0, 0x08, 0x00, version)).size(), 1u);
  }
  PanelFrameReassembler reassembler;
  EXPECT_EQ(errorOf([&] { reassembler.append(header(0, 0x08, 0x00, 2)); }), PanelFrameError::unsupportedVersion(2));
}

TEST(PanelFrameReassemblerTests, ChecksInOrderLengthOpcodeVersionFlags) {
  // This filter refuses every opcode. Each header below also breaks the rules checked later, so
  // the error shows which check ran first; flags 0xFF never get their turn. The payload byte
  // announced by length 1 is not sent, as these checks need the header alone.
  auto none = [](PanelOpcode) { return false; };
  PanelFrameReassembler a(none);
  EXPECT_EQ(errorOf([&] { a.append(header(PanelWire::maxPayloadLength + 1, 0x09, 0xFF, 9)); }),
            PanelFrameError::oversizedPayload(PanelWire::maxPayloadLength + 1));
  PanelFrameReassembler b(none);
  EXPECT_EQ(errorOf([&] { b.append(header(1, 0x09, 0xFF, 9)); }), PanelFrameError::unknownOpcode(PanelOpcode(0x09)));
  PanelFrameReassembler c;
  EXPECT_EQ(errorOf([&] { c.append(header(1, 0x09, 0xFF, 9)); }), PanelFrameError::unsupportedVersion(9));
}

TEST(PanelFrameReassemblerTests, ErrorDiscardsFramesOfTheCallAndRepeats) {
  PanelFrameReassembler reassembler([](PanelOpcode opcode) { return opcode != PanelOpcode(0x42); });
  const Bytes good = PanelFrame(PanelOpcode(0x09), 1, Bytes{1}).encoded();
  EXPECT_EQ(errorOf([&] { reassembler.append(concat({good, header(0, 0x42, 0x00)})); }),
            PanelFrameError::unknownOpcode(PanelOpcode(0x42)));
  // The good frame was already cut from the buffer when the bad header threw, so 16 bytes remain
  // and that frame is lost to the caller.
  EXPECT_EQ(reassembler.bufferedByteCount(), PanelFrame::headerLength);
  // A valid frame queued behind the bad header is not reached; the same error comes back.
  EXPECT_EQ(errorOf([&] { reassembler.append(good); }), PanelFrameError::unknownOpcode(PanelOpcode(0x42)));
}

TEST(PanelFrameReassemblerTests, DefaultFilterAcceptsEveryOpcode) {
  PanelFrameReassembler reassembler;
  Bytes stream;
  // The counter is an int because a std::uint8_t wraps from 255 to 0 and the loop would never end.
  for (int value = 0; value <= 0xFF; ++value) {
    const Bytes h = header(0, static_cast<std::uint8_t>(value), 0x00, 1, static_cast<std::uint64_t>(value));
    stream.insert(stream.end(), h.begin(), h.end());
  }
  const auto frames = reassembler.append(stream);
  ASSERT_EQ(frames.size(), 256u);
  EXPECT_EQ(frames.front().opcode, PanelOpcode(0x00));
  EXPECT_EQ(frames.back().opcode, PanelOpcode(0xFF));
}

TEST(PanelFrameReassemblerTests, EmptyFrameAndBadEmptyFlags) {
  PanelFrameReassembler reassembler;
  const auto frames = reassembler.append(header(0, 0x08, 0x00));
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_TRUE(frames[0].payload.empty());

  PanelFrameReassembler other;
  EXPECT_EQ(errorOf([&] { other.append(header(0, 0x08, 0x01)); }), PanelFrameError::invalidFlags(0x01, 0));
}

}  // namespace
}  // namespace varda::panelkit
