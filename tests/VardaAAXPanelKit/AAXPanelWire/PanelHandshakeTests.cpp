// Bundle identifiers, the hello and its acknowledgement: coding, negotiation and the panel's check.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Coding/BinaryPropertyList.h"
#include "Platform/Coding/Encoder.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelBundleIdentifier.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelCodec.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelCodecError.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelHandshakeError.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelHello.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelHelloAck.h"

namespace varda::panelkit {
namespace {

// Pass valid text only: make returns an empty optional for anything else, and dereferencing that
// is undefined behaviour.
PanelBundleIdentifier identifier(const std::string& text) { return *PanelBundleIdentifier::make(text); }

template <class Call>
std::optional<PanelHandshakeError> handshakeErrorOf(Call&& call) {
  // Codec and decoding errors are not caught here, so they fail the test instead of passing for a
  // handshake result.
  try {
    call();
  } catch (const PanelHandshakeError& error) {
    return error;
  }
  return std::nullopt;
}

TEST(PanelBundleIdentifierTests, Validation) {
  for (const std::string valid : {"a.b", "A-1.b2", "x.y.z-9", "com.example.Product"}) {
    const auto made = PanelBundleIdentifier::make(valid);
    ASSERT_TRUE(made.has_value()) << valid;
    EXPECT_EQ(made->rawValue(), valid);
  }
  // These texts mark the edges of the rule: at least two parts joined by dots, no empty part, and
  // no hyphen at either end of a part. Underscores, spaces and accented letters are refused as
  // well.
  for (const std::string invalid :
       {"word", ".a.b", "a.b.", "a..", "a.-b", "a.b-", "a_b.c", "a.b c", "a.\xC3\xA9t\xC3\xA9", "", "."}) {
    EXPECT_FALSE(PanelBundleIdentifier::make(invalid).has_value()) << invalid;
  }
}

TEST(PanelBundleIdentifierTests, DecodingAnInvalidTextFailsTheBody) {
  // The lambda runs at once so that the caught error can initialise a const. Both returns must
  // have the same type, which is why the empty case names its optional in full.
  const auto error = [] {
    try {
      (void)platform::decodeValue<PanelBundleIdentifier>(platform::Value("not valid"));
    } catch (const platform::DecodingError& e) {
      return std::optional(e);
    }
    return std::optional<platform::DecodingError>();
  }();
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->kind(), platform::DecodingError::Kind::dataCorrupted);
  EXPECT_EQ(error->debugDescription(), "Invalid bundle identifier");
}

// The baseline that passes every negotiation check, so a test can change a field and put the
// resulting error down to that change.
PanelHello validHello() { return PanelHello::current(identifier("com.example.product"), 42); }

TEST(PanelHelloTests, CurrentHelloRoundTripsThroughTheCodec) {
  const PanelHello hello = validHello();
  EXPECT_EQ(hello.magic, "AXP1");
  EXPECT_EQ(hello.protocolVersion, 1);
  EXPECT_EQ(hello.kitVersion, "0.1.0");
  EXPECT_EQ(hello.capabilities.rawValue, 0xFu);
  EXPECT_EQ(PanelCodec::decode<PanelHello>(PanelCodec::encode(hello)), hello);
}

TEST(PanelHelloTests, UndecodableHellosAreMalformed) {
  // Builds the hello's dictionary by hand, because a PanelHello object could not hold a wrong type
  // or lack a key. Each call starts from a complete, valid set.
  const auto base = [] {
    return platform::KeyedEncoder()
        .encode("magic", "AXP1")
        .encode("protocolVersion", 1)
        .encode("kitVersion", "0.1.0")
        .encode("productBundleIdentifier", "com.example.product")
        .encode("processIdentifier", 42)
        .encode("capabilities", 15);
  };
  // Returns whether the body decodes, and checks that a failure surfaces as malformedPropertyList
  // whatever the cause. Other exception types escape and fail the test.
  const auto decodes = [](platform::KeyedEncoder encoder) {
    try {
      (void)PanelCodec::decode<PanelHello>(platform::BinaryPropertyList::encode(encoder.value()));
      return true;
    } catch (const PanelCodecError& error) {
      EXPECT_EQ(error, PanelCodecError::malformedPropertyList());
      return false;
    }
  };
  EXPECT_TRUE(decodes(base()));
  // Encoding a key again replaces its earlier value, so each of these lines spoils one field of a
  // valid hello.
  EXPECT_FALSE(decodes(base().encode("productBundleIdentifier", "nodots")));
  // 70000 is above 65535, the largest value sixteen bits can hold.
  EXPECT_FALSE(decodes(base().encode("protocolVersion", 70000)));
  // A number sent as text is not converted.
  EXPECT_FALSE(decodes(base().encode("processIdentifier", "42")));
  // Capabilities are an unsigned bit set, so a negative number has no place in it.
  EXPECT_FALSE(decodes(base().encode("capabilities", -1)));
  const platform::KeyedEncoder full = base();
  platform::KeyedEncoder missing;
  // Copies every entry except kitVersion, which shows that a missing key is refused and not filled
  // with a default.
  for (const auto& [key, value] : full.dictionary()) {
    if (key != "kitVersion") missing.encode(key, value);
  }
  EXPECT_FALSE(decodes(missing));
}

TEST(PanelHelloTests, NegotiationChecksInOrder) {
  struct Case {
    std::string label;
    std::function<void(PanelHello&)> change;
    std::optional<PanelHandshakeError> expected;
  };
  // The first faulty case spoils four fields and still reports the magic, so that check comes
  // first. In incompatibleProtocol the expected version 1 precedes the one received. A kit version
  // of a single number is enough, a suffix such as -beta is not, and a process identifier must be
  // at least 1.
  const std::vector<Case> cases = {
      {"valid", [](PanelHello&) {}, std::nullopt},
      {"lower-case magic beats every other fault",
       [](PanelHello& h) {
         h.magic = "axp1";
         h.protocolVersion = 2;
         h.kitVersion = "x";
         h.processIdentifier = 0;
       },
       PanelHandshakeError::invalidMagic()},
      {"protocol 2", [](PanelHello& h) { h.protocolVersion = 2; }, PanelHandshakeError::incompatibleProtocol(1, 2)},
      {"protocol 0", [](PanelHello& h) { h.protocolVersion = 0; }, PanelHandshakeError::incompatibleProtocol(1, 0)},
      {"beta kit", [](PanelHello& h) { h.kitVersion = "0.1.0-beta"; }, PanelHandshakeError::invalidKitVersion()},
      {"kit 9 passes", [](PanelHello& h) { h.kitVersion = "9"; }, std::nullopt},
      {"pid 0", [](PanelHello& h) { h.processIdentifier = 0; }, PanelHandshakeError::invalidProcessIdentifier()},
      {"pid -1", [](PanelHello& h) { h.processIdentifier = -1; }, PanelHandshakeError::invalidProcessIdentifier()},
      {"pid 1 passes", [](PanelHello& h) { h.processIdentifier = 1; }, std::nullopt},
  };
  for (const auto& c : cases) {
    PanelHello hello = validHello();
    c.change(hello);
    // All capabilities are offered and none required, so no case can fail on capabilities.
    EXPECT_EQ(handshakeErrorOf([&] { (void)hello.negotiate(PanelCapabilities::all, PanelCapabilities()); }),
              c.expected)
        << c.label;
  }
}

TEST(PanelHelloTests, NegotiatedCapabilitiesAreTheIntersection) {
  PanelHello hello = validHello();
  hello.capabilities = PanelCapabilities(0xF);
  // The first argument is what this side supports, the second what it insists on: 0xF & 0x7 leaves
  // 0x7.
  EXPECT_EQ(hello.negotiate(PanelCapabilities(0x7), PanelCapabilities()), PanelCapabilities(0x7));

  hello.capabilities = PanelCapabilities(0x5);
  // The hello offers 0x5, which is bits 0x1 and 0x4, so the required 0x2 is absent even though
  // this side supports it. The error carries the missing bit.
  EXPECT_EQ(handshakeErrorOf([&] { (void)hello.negotiate(PanelCapabilities(0xF), PanelCapabilities(0x2)); }),
            PanelHandshakeError::requiredCapabilityMissing(PanelCapabilities(0x2)));

  // Bits without a meaning pass through untouched.
  hello.capabilities = PanelCapabilities(0x8000000000000001ull);
  EXPECT_EQ(hello.negotiate(PanelCapabilities(0x8000000000000003ull), PanelCapabilities()),
            PanelCapabilities(0x8000000000000001ull));
  // The top bit puts this value beyond the signed 64-bit range, and it must still come back from
  // the codec unchanged.
  EXPECT_EQ(PanelCodec::decode<PanelHello>(PanelCodec::encode(hello)).capabilities, hello.capabilities);
}

TEST(PanelHelloAckTests, ValidateChecksBuildThenCapabilities) {
  const PanelHelloAck ack{.negotiatedCapabilities = PanelCapabilities(0x7), .daemonBuild = "0.8.0"};
  EXPECT_NO_THROW(ack.validate(PanelCapabilities(0x7)));
  // The ack grants 0x7, which lacks 0x8.
  EXPECT_EQ(handshakeErrorOf([&] { ack.validate(PanelCapabilities(0x8)); }),
            PanelHandshakeError::requiredCapabilityMissing(PanelCapabilities(0x8)));

  const PanelHelloAck dev{.negotiatedCapabilities = PanelCapabilities(0xF), .daemonBuild = "dev"};
  EXPECT_EQ(handshakeErrorOf([&] { dev.validate(PanelCapabilities()); }), PanelHandshakeError::invalidBuildVersion());
  // The build text dev is refused even though 0xF covers the required 0x8.
  EXPECT_EQ(handshakeErrorOf([&] { dev.validate(PanelCapabilities(0x8)); }),
            PanelHandshakeError::invalidBuildVersion());

  EXPECT_EQ(PanelCodec::decode<PanelHelloAck>(PanelCodec::encode(ack)), ack);
}

}  // namespace
}  // namespace varda::panelkit
