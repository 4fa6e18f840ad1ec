/*
 * Covers the identity record, its reverse-DNS rule, the panel appearance and the text of their
 * validation errors. Constructing a record does not validate it; the checks run when
 * validatedForBuild() is called, which lets the tests build bad values first and then look at the
 * error. Optional identity fields are resolved to defaults at construction and written out
 * resolved, so decoding expects those keys to be present. Failures go through validationErrorOf,
 * and the expected JSON through sortedJson, which makes key order irrelevant.
 */
#include "VardaAAXPanelKit/AAXPanelIdentity/PanelIdentity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <ostream>
#include <string>

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Encoder.h"
#include "Platform/Coding/JsonCoding.h"
#include "VardaAAXPanelKit/AAXPanelIdentity/PanelAppearance.h"
#include "VardaAAXPanelKit/AAXPanelIdentity/PanelIdentityDomainValidator.h"
#include "VardaAAXPanelKit/AAXPanelIdentity/PanelIdentityValidationError.h"
#include "tests/VardaAAXPanelKit/AAXPanelIdentity/SortedJson.h"

namespace varda::panelkit {

void PrintTo(const PanelIdentityValidationError& error, std::ostream* out);
// Without this overload GoogleTest would not print a mismatch in the form that the last test of
// this file pins down.
void PrintTo(const PanelIdentityValidationError& error, std::ostream* out) { *out << error.description(); }

namespace {

using ValidationError = PanelIdentityValidationError;

// The two nullopt arguments are the insert twin and the package names. Nothing is validated here,
// so "bad" or an empty identifier can be passed in and reach validatedForBuild().
PanelIdentity identity(std::string bundleID = "com.example.mixer", std::string manufacturerName = "Example",
                       std::optional<std::string> logSubsystem = std::nullopt) {
  return PanelIdentity(*PanelNames::named("Mixer", "Mx"), {FourCharID("Exmp"), std::move(manufacturerName)},
                       {FourCharID("Mix1"), FourCharID("MixN")}, std::move(bundleID), std::nullopt, std::nullopt,
                       std::move(logSubsystem));
}

using testsupport::sortedJson;

// Returns the validation error thrown by the call. If nothing is thrown, the failure is recorded
// and a placeholder error comes back, so the caller's comparison still runs.
template <class Call>
ValidationError validationErrorOf(Call&& call) {
  try {
    call();
  } catch (const ValidationError& error) {
    return error;
  }
  ADD_FAILURE() << "no validation error";
  return ValidationError::emptyField("");
}

TEST(PanelIdentityTest, AbsentOptionalFieldsResolveToTheirDefaults) {
  // With no optional field given, the package names fall back to the names, and both the log
  // subsystem and the preferences domain to the bundle identifier.
  const PanelIdentity plain = identity();
  EXPECT_EQ(plain.packageNames(), plain.names());
  EXPECT_EQ(plain.logSubsystem(), "com.example.mixer");
  EXPECT_EQ(plain.preferencesDomain(), "com.example.mixer");
  EXPECT_EQ(plain.insert(), std::nullopt);
  EXPECT_EQ(plain.panelEffectID(), "com.example.mixer.panel");
  // The insert's effect ID is formed from the bundle identifier even though this identity has no
  // insert twin.
  EXPECT_EQ(plain.insertEffectID(), "com.example.mixer.insert");

  // The resolved values are what is written; no "insert" without a twin.
  EXPECT_EQ(sortedJson(plain.encode()),
            R"({"bundleID":"com.example.mixer","logSubsystem":"com.example.mixer","manufacturer":{"id":"Exmp",)"
            R"("name":"Example"},"names":{"full":"Mixer","ordered":["Mixer","Mx"],"short":"Mx"},"packageNames":)"
            R"({"full":"Mixer","ordered":["Mixer","Mx"],"short":"Mx"},"preferencesDomain":"com.example.mixer",)"
            R"("product":{"id":"Mix1","native":"MixN"}})");
}

TEST(PanelIdentityTest, RoundTripsWithAnInsertTwinAndRefusesMissingResolvedKeys) {
  // Each optional value differs from its default. Were one equal to it, a field lost in coding and
  // refilled from the default would go unnoticed.
  const PanelIdentity full(*PanelNames::named("Mixer", "Mx"), {FourCharID("Exmp"), "Example"},
                           {FourCharID("Mix1"), FourCharID("MixN")}, "com.example.mixer",
                           PanelIdentity::InsertTwin::development({FourCharID("Ins1"), FourCharID("InsN")},
                                                                  *PanelNames::named("Insert", "In")),
                           *PanelNames::named("Mix Pack", "MP"), "com.example.log", "com.example.prefs");
  EXPECT_EQ(platform::decodeValue<PanelIdentity>(full.encode()), full);

  const platform::Value encoded = identity().encode();
  // logSubsystem, preferencesDomain and packageNames may be left out of the constructor but not of
  // a document: decoding does not apply the defaults again.
  for (const char* key : {"packageNames", "logSubsystem", "preferencesDomain", "names", "bundleID"}) {
    SCOPED_TRACE(key);
    platform::Value document = encoded;
    // Each pass erases from a fresh copy, so exactly one key is missing at a time.
    platform::Dictionary dictionary = *document.dictionaryIf();
    dictionary.erase(key);
    EXPECT_THROW(platform::decodeValue<PanelIdentity>(platform::Value(dictionary)), platform::DecodingError);
  }

  platform::Dictionary withNullInsert = *encoded.dictionaryIf();
  // An explicit null counts as no twin, just like the absent key in the plain document.
  withNullInsert.set("insert", platform::Value());
  EXPECT_EQ(platform::decodeValue<PanelIdentity>(platform::Value(withNullInsert)).insert(), std::nullopt);
}

TEST(PanelIdentityTest, ReverseDNSRule) {
  // Two labels are enough, a label may be all digits, and capitals and inner hyphens are allowed.
  for (const char* valid : {"a.b", "com.example", "Com.Ex-ample.42", "1.2.3.4.5"}) {
    SCOPED_TRACE(valid);
    EXPECT_TRUE(PanelIdentityDomainValidator::isReverseDNSIdentifier(valid));
    EXPECT_NO_THROW(PanelIdentityDomainValidator::validateReverseDNSIdentifier(valid, "bundleID"));
  }
  // These cover a single label, an empty label at the start, end and middle, a hyphen at either
  // edge of a label, and characters outside ASCII letters, digits and hyphens.
  for (const char* invalid : {"example", ".com.example", "com.example.", "com..example", "com.-example", "com.example-",
                              "com.ex_ample", "com.exämple", "com.ex ample"}) {
    SCOPED_TRACE(invalid);
    EXPECT_EQ(
        validationErrorOf([&] { PanelIdentityDomainValidator::validateReverseDNSIdentifier(invalid, "bundleID"); }),
        ValidationError::invalidReverseDNSIdentifier("bundleID", invalid));
  }
  // An empty string also fails the pattern, but it is reported as an empty field, so the emptiness
  // check has to come first.
  EXPECT_EQ(validationErrorOf([] { PanelIdentityDomainValidator::validateReverseDNSIdentifier("", "bundleID"); }),
            ValidationError::emptyField("bundleID"));
}

// Several calls break two rules at once, so swapping checks inside validatedForBuild() would
// change the reported error and fail here.
TEST(PanelIdentityTest, BuildValidationReportsTheFirstBreachInOrder) {
  EXPECT_NO_THROW(identity().validatedForBuild());
  // Bundle identifier before the manufacturer name.
  EXPECT_EQ(validationErrorOf([] { identity("bad", "").validatedForBuild(); }),
            ValidationError::invalidReverseDNSIdentifier("bundleID", "bad"));
  // Both fields are empty; the bundle identifier wins again, this time with emptyField.
  EXPECT_EQ(validationErrorOf([] { identity("", "").validatedForBuild(); }), ValidationError::emptyField("bundleID"));
  EXPECT_EQ(validationErrorOf([] { identity("com.example.mixer", "").validatedForBuild(); }),
            ValidationError::emptyField("manufacturer.name"));
  // The length 7 is given because a string built from the bare literal would end at the NUL and
  // hold just "Ex", which is a valid name.
  EXPECT_EQ(validationErrorOf([] { identity("com.example.mixer", std::string("Ex\0mple", 7)).validatedForBuild(); }),
            ValidationError::invalidText("manufacturer.name", std::string("Ex\0mple", 7)));
  // An explicit log subsystem must itself be a reverse-DNS identifier; the default passes because
  // it equals the bundle identifier checked earlier.
  EXPECT_EQ(validationErrorOf([] { identity("com.example.mixer", "Example", "single").validatedForBuild(); }),
            ValidationError::invalidReverseDNSIdentifier("logSubsystem", "single"));
}

TEST(PanelAppearanceTest, BuilderAndCoding) {
  // The chain starts from the default size: minimum() supplies the second size and tabIcon() the
  // file name, giving the same value as the aggregate in the next check.
  const PanelAppearance appearance = PanelSize{800, 600}.minimum(400, 300).tabIcon("Tab Icon.png");
  EXPECT_EQ(appearance, (PanelAppearance{{800, 600}, {400, 300}, "Tab Icon.png"}));
  // Whole sizes are written to JSON without a fraction, 800 and not 800.0, unlike the error texts
  // tested at the end of this file.
  EXPECT_EQ(sortedJson(appearance.encode()),
            R"({"defaultSize":{"height":600,"width":800},"minimumSize":{"height":300,"width":400},"tabIcon":"Tab Icon.png"})");
  EXPECT_EQ(platform::decodeValue<PanelAppearance>(appearance.encode()), appearance);
  EXPECT_NO_THROW(appearance.validatedForBuild());
}

TEST(PanelAppearanceTest, BuildValidation) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  struct Case {
    PanelAppearance appearance;
    // An empty optional means that validation must accept the appearance.
    std::optional<ValidationError> error;
  };
  // Each dimension must be finite and above zero, and the minimum may equal the default but not
  // pass it. One dimension is enough to fail: 801 by 300 against 800 by 600 is refused for its
  // width alone.
  const Case cases[] = {
      {{{800, 600}, {800, 600}, "icon.png"}, std::nullopt},  // a minimum equal to the default
      {{{1e9, 1e9}, {1, 1}, "icon"}, std::nullopt},          // no upper bound
      {{{800, 600}, {400, 300}, ""}, ValidationError::emptyField("tabIcon")},
      {{{800, 600}, {400, 300}, "."}, ValidationError::invalidFileName("tabIcon", ".")},
      {{{800, 600}, {400, 300}, ".."}, ValidationError::invalidFileName("tabIcon", "..")},
      {{{800, 600}, {400, 300}, "a/b.png"}, ValidationError::invalidFileName("tabIcon", "a/b.png")},
      {{{800, 600}, {400, 300}, "a\\b.png"}, ValidationError::invalidFileName("tabIcon", "a\\b.png")},
      {{{0, 600}, {400, 300}, "i"}, ValidationError::invalidSize("defaultSize", {0, 600})},
      {{{800, infinity}, {400, 300}, "i"}, ValidationError::invalidSize("defaultSize", {800, infinity})},
      {{{800, 600}, {-1, 300}, "i"}, ValidationError::invalidSize("minimumSize", {-1, 300})},
      {{{800, 600}, {801, 300}, "i"}, ValidationError::minimumSizeExceedsDefaultSize({801, 300}, {800, 600})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.appearance.tabIcon + " " + c.appearance.defaultSize.description());
    if (c.error) {
      EXPECT_EQ(validationErrorOf([&] { c.appearance.validatedForBuild(); }), *c.error);
    } else {
      EXPECT_NO_THROW(c.appearance.validatedForBuild());
    }
  }
  // NaN is unequal even to itself, so an expected error holding this size could not be matched
  // with ==. The kind and the field are compared instead.
  const ValidationError notANumber =
      validationErrorOf([&] { PanelAppearance{{800, nan}, {1, 1}, "i"}.validatedForBuild(); });
  EXPECT_EQ(notANumber.kind(), ValidationError::Kind::invalidSize);
  EXPECT_EQ(notANumber.field(), "defaultSize");
}

TEST(PanelIdentityValidationErrorTest, TextFormNamesTheCaseAndItsLabelledValues) {
  EXPECT_EQ(ValidationError::emptyField("bundleID").description(), R"(emptyField(field: "bundleID"))");
  // Three bytes: the letter a, a quote and a NUL. The text form escapes the last two, so an
  // invisible byte shows up in a log.
  EXPECT_EQ(ValidationError::invalidText("manufacturer.name", std::string("a\"\0", 3)).description(),
            R"(invalidText(field: "manufacturer.name", value: "a\"\0"))");
  // Sizes print as floating-point numbers, so 0 appears as 0.0.
  EXPECT_EQ(ValidationError::invalidSize("defaultSize", {0, 600.5}).description(),
            R"(invalidSize(field: "defaultSize", size: AAXPanelIdentity.PanelSize(width: 0.0, height: 600.5)))");
  EXPECT_EQ(ValidationError::minimumSizeExceedsDefaultSize({801, 0.1}, {800, 600}).description(),
            "minimumSizeExceedsDefaultSize(minimum: AAXPanelIdentity.PanelSize(width: 801.0, height: 0.1), "
            "defaultSize: AAXPanelIdentity.PanelSize(width: 800.0, height: 600.0))");
}

}  // namespace
}  // namespace varda::panelkit
