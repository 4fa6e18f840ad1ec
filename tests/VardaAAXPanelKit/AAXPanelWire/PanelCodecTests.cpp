// The payload codec, error bodies and their message bound.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Coding/BinaryPropertyList.h"
#include "Platform/Coding/Encoder.h"
#include "Platform/Coding/Value.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelCodec.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelCodecError.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelDaemonErrorCode.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelErrorFrame.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelFrameReassembler.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelWire.h"
#include "tests/Support/AllocationCounter.h"
#include "tests/Support/HostilePropertyLists.h"

namespace varda::panelkit {
namespace {

using platform::Data;

// A body with one required key, to see the codec's handling of missing and mistyped keys.
struct Named {
  std::string name;
  // The key is required: decode throws if "name" is missing or is not a string.
  static Named decode(const platform::Decoder& d) { return {d.decode<std::string>("name")}; }
  platform::Value encode() const { return platform::KeyedEncoder().encode("name", name).value(); }
  friend bool operator==(const Named&, const Named&) = default;
};

// Encodes any value without going through PanelCodec, which lets the tests make bodies that the
// codec's own types would not write.
Data plist(const platform::Value& value) { return platform::BinaryPropertyList::encode(value); }

// Gives an empty optional when the call succeeds, so comparing the result with an expected error
// fails by itself. Exceptions of other types pass through and fail the test.
template <class Call>
std::optional<PanelCodecError> codecErrorOf(Call&& call) {
  try {
    call();
  } catch (const PanelCodecError& error) {
    return error;
  }
  return std::nullopt;
}

TEST(PanelCodecTests, RoundTripsABodyAsABinaryPropertyList) {
  const Data payload = PanelCodec::encode(Named{"x"});
  // Has to stop the test on a short payload, since the next line reads 8 bytes from it without a
  // check.
  ASSERT_GE(payload.size(), 8u);
  EXPECT_EQ(std::string(payload.begin(), payload.begin() + 8), "bplist00");
  EXPECT_EQ(PanelCodec::decode<Named>(payload), Named{"x"});
}

TEST(PanelCodecTests, EveryDecodingFailureIsMalformedPropertyList) {
  const std::vector<std::pair<std::string, Data>> cases = {
      {"empty", Data()},
      {"not a property list", Data{'h', 'e', 'l', 'l', 'o'}},
      {"truncated", [] {
         Data d = plist(platform::KeyedEncoder().encode("name", "x").value());
         // A binary property list ends in a fixed-size trailer that locates its contents, so
         // losing the last 4 bytes damages it while the header still looks right.
         d.resize(d.size() - 4);
         return d;
       }()},
      {"missing key", plist(platform::KeyedEncoder().encode("other", "x").value())},
      {"wrong type", plist(platform::KeyedEncoder().encode("name", 5).value())},
      {"not a dictionary", plist(platform::Value("name"))},
  };
  for (const auto& [label, payload] : cases) {
    // Broken bytes, a missing key and a mistyped key all end in the same error, so a caller of
    // decode cannot tell them apart.
    EXPECT_EQ(codecErrorOf([&] { (void)PanelCodec::decode<Named>(payload); }), PanelCodecError::malformedPropertyList())
        << label;
  }
}

// A body crafted to expand, through shared references or counts it cannot back, into hundreds of
// megabytes is refused like any malformed body, with the codec's own defaults and before memory is
// spent on what it claims.
TEST(PanelCodecTests, HostileBodiesAreMalformedAndCostLittle) {
  for (const auto& hostile : testsupport::hostilePropertyLists()) {
    SCOPED_TRACE(hostile.name + ": " + hostile.what);
    // Created anew for each input, after the hostile bytes already exist, so that one case's peak
    // does not carry over into the next.
    testsupport::AllocationCounter counter;
    EXPECT_EQ(codecErrorOf([&] { (void)PanelCodec::decode<Named>(hostile.bytes); }),
              PanelCodecError::malformedPropertyList());
    // The allowance grows with the input: a 1,000-byte body may use 16,000 + 16,384 = 32,384 bytes
    // at its peak. The fixed part leaves room for small bodies, whose error handling also
    // allocates.
    EXPECT_LE(counter.peakBytes(), 16 * hostile.bytes.size() + 16 * 1024);
  }
}

TEST(PanelCodecTests, BodyFrameAndEmptyFrameShapes) {
  const PanelFrame body = PanelCodec::frame(PanelOpcode(0x09), 3, Named{"x"});
  EXPECT_EQ(body.flags.rawValue, 0x03);
  EXPECT_EQ(body.requestId, 3u);
  EXPECT_EQ(PanelCodec::decode<Named>(body.payload), Named{"x"});

  const Data empty = PanelCodec::frame(PanelOpcode::ping, 4).encoded();
  // A frame without a body is 16 bytes long. The request id 4 shows as the byte 0x04 at offset 8,
  // so it is written lowest byte first.
  EXPECT_EQ(empty, (Data{0, 0, 0, 0, 0x08, 0x00, 0x01, 0x00, 0x04, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(PanelCodecTests, EncodeRefusesABodyOverTheCeiling) {
  // The name alone is as long as the whole payload may be, so whatever the property list adds
  // takes the body over the ceiling.
  const Named huge{std::string(PanelWire::maxPayloadLength, 'a')};
  const auto error = codecErrorOf([&] { (void)PanelCodec::encode(huge); });
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->kind(), PanelCodecError::Kind::payloadTooLarge);
  // Only a lower bound is checked, as the exact size depends on the overhead of the encoding.
  EXPECT_GT(error->byteCount(), std::int64_t{PanelWire::maxPayloadLength});
}

TEST(PanelCodecTests, ErrorFrameCarriesCodeAndMessage) {
  const PanelFrame frame = PanelCodec::errorFrame(9, PanelDaemonErrorCode::cancelled,
                                                  PanelDaemonErrorCode::cancelledMessage);
  EXPECT_EQ(frame.opcode, PanelOpcode::error);
  // Compared with the 0x03 of an ordinary body frame, an error frame has the bit 0x04 set as well.
  EXPECT_EQ(frame.flags.rawValue, 0x07);
  EXPECT_EQ(frame.requestId, 9u);
  const auto body = PanelCodec::decode<PanelErrorFrame>(frame.payload);
  EXPECT_EQ(body.code(), "cancelled");
  EXPECT_EQ(body.message(), "The request was cancelled.");

  // It survives the wire, too.
  PanelFrameReassembler reassembler;
  // The complete frame arrives in one piece, so a single append must return it at once.
  const auto frames = reassembler.append(frame.encoded());
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0], frame);
}

TEST(PanelCodecTests, OversizedCodeIsErrorBodyTooLarge) {
  // The message is bounded but the code is not, so a huge code is what can push an error body past
  // the ceiling. It is reported as errorBodyTooLarge and not as the payloadTooLarge of ordinary
  // bodies.
  const std::string code(40'000'000, 'c');
  EXPECT_EQ(codecErrorOf([&] { (void)PanelCodec::errorFrame(1, code, "m"); }), PanelCodecError::errorBodyTooLarge());
}

TEST(PanelErrorFrameTests, MessageIsBoundedToWholeCharacters) {
  const std::string e = "\xC3\xA9";               // é, 2 bytes
  const std::string eCombining = "e\xCC\x81";     // e + combining acute, 3 bytes, one character
  const std::string flag = "\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7";  // a regional-indicator pair, 8 bytes
  struct Case {
    std::string label;
    std::string message;
    std::string expected;
  };
  // The bound is 512 bytes, cut between whole characters as a reader sees them. After 510 letters,
  // e with its combining accent would reach 513, so the plain e is dropped too; the 8-byte flag
  // fits after 504 letters but not after 506. Cutting ends the text: a "b" that would still fit
  // after a dropped letter is not taken.
  const std::vector<Case> cases = {
      {"600 letters", std::string(600, 'a'), std::string(512, 'a')},
      {"511 letters and a 2-byte letter", std::string(511, 'a') + e, std::string(511, 'a')},
      {"510 letters and a 2-byte letter", std::string(510, 'a') + e, std::string(510, 'a') + e},
      {"nothing after the first that does not fit", std::string(511, 'a') + e + "b", std::string(511, 'a')},
      {"combining mark not split", std::string(510, 'a') + eCombining, std::string(510, 'a')},
      {"flag not split", std::string(506, 'a') + flag, std::string(506, 'a')},
      {"flag fits", std::string(504, 'a') + flag, std::string(504, 'a') + flag},
      {"NUL removed before measuring", std::string(10, '\0') + std::string(512, 'a'), std::string(512, 'a')},
      {"inner NUL removed", std::string("a\0b", 3), "ab"},
      {"short kept", "fine", "fine"},
  };
  for (const auto& c : cases) {
    // Checked on the frame itself and again after encoding and decoding, so bounding an already
    // bounded message must change nothing.
    EXPECT_EQ(PanelErrorFrame("code", c.message).message(), c.expected) << c.label;
    EXPECT_EQ(PanelCodec::decode<PanelErrorFrame>(PanelCodec::errorFrame(1, "code", c.message).payload).message(),
              c.expected)
        << c.label;
  }
}

// Messages carry text from anywhere (a file name that is not UTF-8, a system error): whatever its
// length, ill-formed UTF-8 is repaired, each maximal ill-formed sequence becoming one U+FFFD, so the
// body can always be written and read back.
TEST(PanelErrorFrameTests, IllFormedUtf8IsRepairedWhateverTheLength) {
  const std::string fffd = "\xEF\xBF\xBD";  // U+FFFD, 3 bytes
  struct Case {
    std::string label;
    std::string message;
    std::string expected;
  };
  // The number of replacements follows the ill-formed sequences: E2 82 is the start of a valid
  // character and gives one, while C0 AF gives two and ED A0 80 three, as no byte there can
  // continue the one before. Repair comes before the bound: 509 letters plus a 3-byte replacement
  // make exactly 512 and stay, 510 would make 513 and lose it.
  const std::vector<Case> cases = {
      {"Latin-1 file name", "cannot read caf\xE9.wav", "cannot read caf" + fffd + ".wav"},
      {"lone continuation byte", "a\x80z", "a" + fffd + "z"},
      {"truncated sequence at the end", "abc\xE2\x82", "abc" + fffd},
      {"overlong slash", "\xC0\xAF", fffd + fffd},
      {"encoded surrogate", "\xED\xA0\x80", fffd + fffd + fffd},
      {"NUL between the bytes of a character does not join them", std::string("\xC3\0\xA9", 3), fffd + fffd},
      {"repair that passes the bound is cut before the replacement", std::string(510, 'a') + "\xFF",
       std::string(510, 'a')},
      {"repair that fits is kept", std::string(509, 'a') + "\xFF", std::string(509, 'a') + fffd},
      {"long text with an ill-formed byte", "\xFF" + std::string(600, 'b'), fffd + std::string(509, 'b')},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PanelErrorFrame("code", c.message).message(), c.expected) << c.label;
    // Declared outside the assertion because the statement inside ASSERT_NO_THROW has a scope of
    // its own, and the frame is needed afterwards.
    std::optional<PanelFrame> frame;
    ASSERT_NO_THROW(frame = PanelCodec::errorFrame(1, "code", c.message)) << c.label;
    EXPECT_EQ(PanelCodec::decode<PanelErrorFrame>(frame->payload).message(), c.expected) << c.label;
  }
}

TEST(PanelErrorFrameTests, DecodingDefaultsMissingKeysAndBoundsTheMessage) {
  // An empty dictionary is a valid error body and equals a default-built frame; both keys may be
  // absent.
  EXPECT_EQ(PanelCodec::decode<PanelErrorFrame>(plist(platform::Value(platform::Dictionary()))), PanelErrorFrame());

  // Built by hand with 900 bytes, since a PanelErrorFrame would already have cut the message. This
  // shows that decoding applies the bound itself and does not rely on the sender.
  const Data longMessage =
      plist(platform::KeyedEncoder().encode("code", "x").encode("message", std::string(900, 'm')).value());
  const auto bounded = PanelCodec::decode<PanelErrorFrame>(longMessage);
  EXPECT_EQ(bounded.code(), "x");
  EXPECT_EQ(bounded.message(), std::string(512, 'm'));

  // Defaults stand in for absent keys only; a key that is present with the wrong type is still
  // refused.
  const Data wrongType = plist(platform::KeyedEncoder().encode("code", 5).value());
  EXPECT_EQ(codecErrorOf([&] { (void)PanelCodec::decode<PanelErrorFrame>(wrongType); }),
            PanelCodecError::malformedPropertyList());
}

TEST(PanelErrorFrameTests, CodeIsNeverShortened) {
  // At 2,000 bytes the code is well over the 512 allowed for a message, yet it must come back
  // whole, as a shortened code would no longer match the one that was sent.
  const std::string code(2000, 'k');
  EXPECT_EQ(PanelErrorFrame(code, "m").code(), code);
}

}  // namespace
}  // namespace varda::panelkit
