/*
 * Exercises PanelDaemonPackaging through direct construction, derivation from a PanelIdentity, and
 * decoding. The failure cases start from a valid set of six names or a valid identity, spoil one
 * or two values, and compare the thrown error with the expected one. The first test fixes the
 * order in which rules are checked, and the later ones show that derived and decoded values meet
 * the same rules. Field names and positions recur as plain strings and array indexes, so a change
 * of field order must be carried through the helpers, the tables and the expected JSON together.
 */
#include "VardaAAXPanelKit/AAXPanelIdentity/PanelDaemonPackaging.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <ostream>
#include <string>

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Encoder.h"
#include "Platform/Coding/JsonCoding.h"
#include "VardaAAXPanelKit/AAXPanelIdentity/PanelRuleDecodingError.h"

namespace varda::panelkit {

// GoogleTest finds PrintTo by argument-dependent lookup, so it must stand in the error's own
// namespace; inside the unnamed namespace below it would not be found, and failed comparisons
// would lose this readable form.
void PrintTo(const PanelBuildMetadataError& error, std::ostream* out);
void PrintTo(const PanelBuildMetadataError& error, std::ostream* out) { *out << error.description(); }

namespace {

using Error = PanelBuildMetadataError;
using Names = std::array<std::string, 6>;  // in field order

// Index 0 is productName, 1 displayName, 2 bundleIdentifier, 3 executableName, 4
// applicationSupportContainerName and 5 fallbackSocketFileName. The tables below rely on these
// positions.
const Names kGood = {"tool", "Tool Helper", "com.example.tool.helper", "tool", "com.example.tool",
                     "com.example.tool.sock"};

// Passes the array on by position. All six values are strings, so swapping two of them would still
// compile and only show up as a wrong field name in an error.
PanelDaemonPackaging make(const Names& n) { return PanelDaemonPackaging::make(n[0], n[1], n[2], n[3], n[4], n[5]); }

// Works on its own copy, so kGood stays intact between cases. Calls nest to spoil two fields:
// with(1, "", with(0, "a/b")) empties displayName and also breaks productName. The index is not
// checked and must stay below 6.
Names with(std::size_t index, std::string value, Names names = kGood) {
  names[index] = std::move(value);
  return names;
}

// Hands back the build metadata error that the call throws. An exception of another type is not
// caught here and fails the test by itself.
template <class Call>
Error errorOf(Call&& call) {
  try {
    call();
  } catch (const Error& error) {
    return error;
  }
  // ADD_FAILURE records the failure without returning, which lets a function with a result use it;
  // the error returned next is only a placeholder.
  ADD_FAILURE() << "no build metadata error";
  return Error::empty("");
}

// The list is dereferenced unchecked, so fullName must form a valid name list with "Mx". The
// bundle identifier is not checked here: "mixer" passes through and is refused only by derived().
PanelIdentity identityWithBundleID(std::string bundleID, std::string fullName = "Mixer") {
  return PanelIdentity(*PanelNames::fromList({std::move(fullName), "Mx"}), {FourCharID("Exmp"), "Example"},
                       {FourCharID("Mix1"), FourCharID("MixN")}, std::move(bundleID));
}

TEST(PanelDaemonPackagingTest, BuildRulesReportTheFirstBreachInRuleOrder) {
  // The baseline must pass, or a failure in the table could come from kGood itself and not from
  // the spoiled field.
  EXPECT_NO_THROW(make(kGood));
  EXPECT_NO_THROW(make(with(1, " ")));    // blanks count as present
  EXPECT_NO_THROW(make(with(0, "...")));  // only "." and ".." are special
  EXPECT_NO_THROW(make(with(2, "a.b")));
  // Capitals, digits and inner hyphens are fine in a label; the table below refuses a hyphen at
  // either end of one.
  EXPECT_NO_THROW(make(with(2, "A1.b-2")));

  struct Case {
    Names names;
    Error error;
  };
  // The second and third rows break two rules at once to pin the order. With productName "a/b" and
  // an empty displayName, the empty field is reported although productName comes first, because
  // presence is checked over the whole record before any path component.
  const Case cases[] = {
      {with(2, ""), Error::empty("bundleIdentifier")},
      {with(1, "", with(0, "a/b")), Error::empty("displayName")},  // presence before components
      {with(3, "a/b", with(2, "abc")), Error::invalidFileName("executableName", "a/b")},  // components before the id
      {with(0, ".."), Error::invalidFileName("productName", "..")},
      {with(1, "Helper/App"), Error::invalidFileName("displayName", "Helper/App")},
      {with(4, "a\\b"), Error::invalidFileName("applicationSupportContainerName", "a\\b")},
      {with(5, "."), Error::invalidFileName("fallbackSocketFileName", ".")},
      {with(2, "abc"), Error::invalidBundleIdentifier("abc")},
      {with(2, "a..b"), Error::invalidBundleIdentifier("a..b")},
      {with(2, "a.b."), Error::invalidBundleIdentifier("a.b.")},
      {with(2, "a.-b"), Error::invalidBundleIdentifier("a.-b")},
      {with(2, "a.b-"), Error::invalidBundleIdentifier("a.b-")},
      {with(2, "a.b_c"), Error::invalidBundleIdentifier("a.b_c")},
      {with(2, "a/b.c"), Error::invalidBundleIdentifier("a/b.c")},  // the id is not a path component check
  };
  for (const Case& c : cases) {
    // The array rows have no label, so the expected error's text tells which one failed.
    SCOPED_TRACE(c.error.description());
    EXPECT_EQ(errorOf([&] { make(c.names); }), c.error);
  }
}

// message() is a sentence for people, while description() spells out the case and its values. The
// too-long message gives the value's byte count, 55 here, and leaves the value itself out.
TEST(PanelDaemonPackagingTest, MessagesAndTextForms) {
  EXPECT_EQ(Error::empty("productName").message(), "Field 'productName' must not be empty.");
  EXPECT_EQ(Error::invalidBundleIdentifier("x").message(), "Bundle identifier 'x' is not a reverse-DNS identifier.");
  EXPECT_EQ(Error::invalidFileName("displayName", "a/b").message(),
            "Field 'displayName' must be a single path component, got 'a/b'.");
  EXPECT_EQ(Error::derivedValueTooLong("fallbackSocketFileName", std::string(55, 'a'), 54).message(),
            "Derived field 'fallbackSocketFileName' is 55 bytes, past the 54-byte limit.");
  EXPECT_EQ(Error::invalidBundleIdentifier("x").description(), R"(invalidBundleIdentifier("x"))");
  EXPECT_EQ(Error::empty("productName").description(), R"(empty(field: "productName"))");
  EXPECT_EQ(Error::derivedValueTooLong("f", "v", 32).description(), R"(derivedValueTooLong(field: "f", value: "v", byteLimit: 32))");
}

TEST(PanelDaemonPackagingTest, DerivesItsNamesFromTheIdentity) {
  // The product name serves as executable name too, and the bundle identifier becomes the
  // container name unchanged. The others add a suffix: " Helper" to the full name, ".helper" and
  // ".sock" to the identifier.
  const PanelDaemonPackaging packaging = PanelDaemonPackaging::derived(identityWithBundleID("com.example.mixer"), "mixerd");
  EXPECT_EQ(packaging, make({"mixerd", "Mixer Helper", "com.example.mixer.helper", "mixerd", "com.example.mixer",
                             "com.example.mixer.sock"}));
  EXPECT_EQ(PanelDaemonPackaging::derived(identityWithBundleID("com.example.mixer"), "mixerd", "Custom").displayName(),
            "Custom");

  // The container name may be 32 bytes, not 33; the fallback (at most 37 bytes then) always fits.
  const std::string id32 = "com.example." + std::string(20, 'm');
  // "com.example." is 12 bytes and the filler 20. The assertion guards that sum, since the limit
  // tests below mean nothing if the length drifts.
  ASSERT_EQ(id32.size(), 32u);
  EXPECT_EQ(PanelDaemonPackaging::derived(identityWithBundleID(id32), "d").fallbackSocketFileName(), id32 + ".sock");
  const std::string id33 = id32 + "m";
  EXPECT_EQ(errorOf([&] { PanelDaemonPackaging::derived(identityWithBundleID(id33), "d"); }),
            Error::derivedValueTooLong("applicationSupportContainerName", id33, 32));
  EXPECT_EQ(errorOf([&] { PanelDaemonPackaging::derived(identityWithBundleID(id33), "d"); }).message(),
            "Derived field 'applicationSupportContainerName' is 33 bytes, past the 32-byte limit.");

  // The identity's bundle identifier is checked first; the derived names then pass the build rules.
  EXPECT_EQ(errorOf([] { PanelDaemonPackaging::derived(identityWithBundleID("mixer"), "d"); }),
            Error::invalidBundleIdentifier("mixer"));
  // "a/b" lands in both productName and executableName; the error names productName, the earlier
  // field.
  EXPECT_EQ(errorOf([] { PanelDaemonPackaging::derived(identityWithBundleID("com.example.mixer"), "a/b"); }),
            Error::invalidFileName("productName", "a/b"));
  // The suffix is added before the rules run, so the error carries "Mix/er Helper" and not the
  // name that was passed in.
  EXPECT_EQ(errorOf([] { PanelDaemonPackaging::derived(identityWithBundleID("com.example.mixer", "Mix/er"), "d"); }),
            Error::invalidFileName("displayName", "Mix/er Helper"));
}

TEST(PanelDaemonPackagingTest, CodingEnforcesTheBuildRules) {
  const PanelDaemonPackaging packaging = make(kGood);
  // No key sorting is asked for, so this text also fixes the order in which encode() writes the
  // fields.
  EXPECT_EQ(platform::JsonCoding::write(packaging.encode()),
            R"({"productName":"tool","displayName":"Tool Helper","bundleIdentifier":"com.example.tool.helper",)"
            R"("executableName":"tool","applicationSupportContainerName":"com.example.tool",)"
            R"("fallbackSocketFileName":"com.example.tool.sock"})");
  EXPECT_EQ(platform::decodeValue<PanelDaemonPackaging>(packaging.encode()), packaging);

  // Nesting the record under "daemon" lets the test see that an error's coding path includes the
  // parent key.
  const auto wrapped = [](platform::Value packagingValue) {
    return platform::Value(platform::Dictionary{{"daemon", std::move(packagingValue)}});
  };
  struct Case {
    Names names;
    const char* key;
    const char* description;
    Error error;
  };
  const Case cases[] = {
      {with(1, "Helper/App"), "displayName",
       "Field 'displayName' must be a single path component, got 'Helper/App'.",
       Error::invalidFileName("displayName", "Helper/App")},
      {with(0, ""), "productName", "Field 'productName' must not be empty.", Error::empty("productName")},
      {with(2, "tool"), "bundleIdentifier", "Bundle identifier 'tool' is not a reverse-DNS identifier.",
       Error::invalidBundleIdentifier("tool")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // The document is built by hand because make() would throw on these names before there was
    // anything to encode.
    platform::KeyedEncoder encoder;
    // Must follow the order of Names, as the loop pairs keys[i] with names[i].
    const char* keys[] = {"productName", "displayName", "bundleIdentifier", "executableName",
                          "applicationSupportContainerName", "fallbackSocketFileName"};
    for (std::size_t i = 0; i < 6; ++i) encoder.encode(keys[i], c.names[i]);
    const platform::Value document = wrapped(encoder.value());
    try {
      platform::Decoder(document).decode<PanelDaemonPackaging>("daemon");
      ADD_FAILURE() << "decoded";
    } catch (const PanelRuleDecodingError<Error>& error) {
      EXPECT_EQ(error.kind(), platform::DecodingError::Kind::dataCorrupted);
      // The path ends at the offending field, for example daemon then displayName, and not at the
      // record as a whole.
      EXPECT_EQ(error.codingPath(), (platform::CodingPath{"daemon", c.key}));
      EXPECT_EQ(error.debugDescription(), c.description);
      EXPECT_EQ(error.underlying(), c.error);
    }
  }

  // A missing key or a value of another type is the decoder's own error, before any rule.
  platform::Dictionary missing = *packaging.encode().dictionaryIf();
  // The document now has two faults, a missing key and an empty productName. Getting keyNotFound
  // shows that all the keys are read before the rules are applied.
  missing.erase("executableName");
  missing.set("productName", platform::Value(""));
  try {
    platform::decodeValue<PanelDaemonPackaging>(platform::Value(missing));
    ADD_FAILURE() << "decoded";
  } catch (const platform::DecodingError& error) {
    EXPECT_EQ(error.kind(), platform::DecodingError::Kind::keyNotFound);
  }
}

}  // namespace
}  // namespace varda::panelkit
