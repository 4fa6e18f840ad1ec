/*
 * Checks how a panel's static declaration becomes a PanelBuildManifest, and how that manifest is
 * encoded and read back. The small panel structs each declare a good or a broken identity or
 * helper, and PanelBuildManifest::of turns them into a manifest or throws at the first rule
 * broken. Decoding applies the same build rules to schema version 1, and the tests reach it by
 * encoding hand-made manifests or by editing encoded ones.
 */
#include "VardaAAXPanelKit/AAXPanelIdentity/PanelBuildManifest.h"

#include <gtest/gtest.h>

#include <string>

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Encoder.h"
#include "Platform/Coding/JsonCoding.h"
#include "VardaAAXPanelKit/AAXPanelIdentity/PanelIdentityValidationError.h"
#include "VardaAAXPanelKit/AAXPanelIdentity/PanelRuleDecodingError.h"
#include "tests/VardaAAXPanelKit/AAXPanelIdentity/SortedJson.h"

namespace varda::panelkit {
namespace {

// The defaults give a valid identity, so each broken panel changes only the argument it is about.
// named returns an optional, which is dereferenced unchecked because these names are known to be
// accepted.
PanelIdentity mixerIdentity(std::string bundleID = "com.example.mixer", std::string manufacturer = "Example") {
  return PanelIdentity(*PanelNames::named("Mixer", "Mx"), {FourCharID("Exmp"), std::move(manufacturer)},
                       {FourCharID("Mix1"), FourCharID("MixN")}, std::move(bundleID));
}

PanelAppearance mixerAppearance() { return PanelSize{800, 600}.minimum(400, 300).tabIcon("tab.png"); }

struct PlainPanel {
  static constexpr std::string_view kPanelType = "MixerModule.PlainPanel";
  static PanelIdentity identity() { return mixerIdentity(); }
  static PanelAppearance appearance() { return mixerAppearance(); }
};

// Inherits identity and appearance, and hides the base kPanelType with its own. Static members are
// looked up on the type passed to of, so no virtual functions are needed.
struct CustomPanel : PlainPanel {
  static constexpr std::string_view kPanelType = "MixerModule.CustomPanel";
  static PanelHelper helper() {
    return PanelHelper::custom("mixerd", "Mixer Helper", "com.example.mixer.helper", "mixerd", "com.example.mixer",
                               "com.example.mixer.sock");
  }
};

// "single" has no dot, so it is not a reverse-DNS identifier. The other values are short too, but
// this is the one reported.
struct OneLabelCustomPanel : PlainPanel {
  static PanelHelper helper() { return PanelHelper::custom("d", "D", "single", "d", "c", "c.sock"); }
};

struct LongDerivedPanel : PlainPanel {
  // "com.example." and 30 letters make 42 characters. The identity itself passes; it is a value
  // derived from it for the helper that gets too long.
  static PanelIdentity identity() { return mixerIdentity("com.example." + std::string(30, 'm')); }
  static PanelHelper helper() { return PanelHelper::derived("mixerd"); }
};

// Breaks both the identity and the helper, to show which of them is reported.
struct BadIdentityBadHelperPanel : PlainPanel {
  static PanelIdentity identity() { return mixerIdentity("com.example.mixer", ""); }
  static PanelHelper helper() { return PanelHelper::custom("", "", "", "", "", ""); }
};

using testsupport::sortedJson;

TEST(PanelBuildManifestTest, BuildsFromADeclaration) {
  const PanelBuildManifest plain = PanelBuildManifest::of<PlainPanel>();
  EXPECT_EQ(plain.schemaVersion, 1u);
  EXPECT_EQ(plain.panel.panelType, "MixerModule.PlainPanel");
  EXPECT_EQ(plain.daemon, std::nullopt);
  // With no helper the key is left out altogether, not written as null.
  EXPECT_FALSE(plain.encode().dictionaryIf()->contains("daemon"));

  const PanelBuildManifest custom = PanelBuildManifest::of<CustomPanel>();
  ASSERT_TRUE(custom.daemon.has_value());
  EXPECT_EQ(custom.daemon->bundleIdentifier(), "com.example.mixer.helper");
  const std::string json = sortedJson(custom.encode());
  // rfind with position 0 can match only at the start, so this is a prefix test. It relies on the
  // sorted keys, which put "daemon" first.
  EXPECT_EQ(json.rfind(R"({"daemon":{"applicationSupportContainerName":"com.example.mixer","bundleIdentifier")", 0), 0u)
      << json;
  EXPECT_NE(json.find(R"("panel":{"appearance":)"), std::string::npos);
  EXPECT_EQ(platform::decodeValue<PanelBuildManifest>(custom.encode()), custom);
}

TEST(PanelBuildManifestTest, ReportsTheFirstBreachIdentityFirst) {
  EXPECT_THROW(
      {
        try {
          PanelBuildManifest::of<OneLabelCustomPanel>();
        } catch (const PanelBuildMetadataError& error) {
          EXPECT_EQ(error, PanelBuildMetadataError::invalidBundleIdentifier("single"));
          // Rethrown so that the surrounding EXPECT_THROW sees the exception as well; the inner
          // catch is there to compare its value.
          throw;
        }
      },
      PanelBuildMetadataError);
  try {
    PanelBuildManifest::of<LongDerivedPanel>();
    ADD_FAILURE() << "built";
  } catch (const PanelBuildMetadataError& error) {
    EXPECT_EQ(error.kind(), PanelBuildMetadataError::Kind::derivedValueTooLong);
  }
  try {
    PanelBuildManifest::of<BadIdentityBadHelperPanel>();
    ADD_FAILURE() << "built";
  } catch (const PanelIdentityValidationError& error) {
    // The empty helper fields are not mentioned: the identity is checked first and its error ends
    // the build.
    EXPECT_EQ(error, PanelIdentityValidationError::emptyField("manufacturer.name"));
  }
}

TEST(PanelBuildManifestTest, DecodingChecksSchemaOneAgainstTheBuildRules) {
  // An identity whose only fault is one the identity record's decoding does not check.
  const PanelIdentity oneLabelLog(*PanelNames::named("Mixer", "Mx"), {FourCharID("Exmp"), "Example"},
                                  {FourCharID("Mix1"), FourCharID("MixN")}, "com.example.mixer", std::nullopt,
                                  std::nullopt, "single");
  const PanelManifest panel{oneLabelLog, mixerAppearance(), "MixerModule.PlainPanel"};
  // Fills the struct directly instead of calling of, which would refuse this identity. Only the
  // version differs between the documents.
  const auto document = [&](std::uint32_t version) {
    return PanelBuildManifest{version, panel, std::nullopt}.encode();
  };
  try {
    platform::decodeValue<PanelBuildManifest>(document(1));
    ADD_FAILURE() << "decoded";
  } catch (const PanelRuleDecodingError<PanelIdentityValidationError>& error) {
    EXPECT_EQ(error.debugDescription(),
              R"(the decoded manifest does not satisfy the build rules: invalidReverseDNSIdentifier(field: "logSubsystem", value: "single"))");
    // The rule is checked on the manifest as a whole, so the error points at no single key.
    EXPECT_TRUE(error.codingPath().empty());
    EXPECT_EQ(error.underlying(), PanelIdentityValidationError::invalidReverseDNSIdentifier("logSubsystem", "single"));
  }
  // The same panel under version 2 decodes unchanged, so the build rules are applied to version 1
  // and not to this one.
  EXPECT_EQ(platform::decodeValue<PanelBuildManifest>(document(2)).panel, panel);

  // Without "panel": fails; without "daemon": no helper; a broken "daemon": the packaging's error.
  EXPECT_THROW(platform::decodeValue<PanelBuildManifest>(platform::JsonCoding::read(R"({"schemaVersion": 1})")),
               platform::DecodingError);
  platform::Dictionary manifest = *PanelBuildManifest::of<CustomPanel>().encode().dictionaryIf();
  // This is a copy, so the changed dictionary has to be put back under "daemon" before the
  // manifest is decoded.
  platform::Dictionary daemon = *manifest.find("daemon")->dictionaryIf();
  daemon.set("productName", platform::Value(""));
  manifest.set("daemon", platform::Value(daemon));
  try {
    platform::decodeValue<PanelBuildManifest>(platform::Value(manifest));
    ADD_FAILURE() << "decoded";
  } catch (const PanelRuleDecodingError<PanelBuildMetadataError>& error) {
    // Unlike the identity breach above, a helper error carries the path down to the field at
    // fault.
    EXPECT_EQ(error.codingPath(), (platform::CodingPath{"daemon", "productName"}));
  }
}

TEST(PanelBuildManifestTest, UnresolvableTypeReason) {
  EXPECT_EQ(PanelManifest::of<PlainPanel>().unresolvableTypeReason(), std::nullopt);
  PanelManifest hidden = PanelManifest::of<PlainPanel>();
  // Set by hand to the form that marks a type without a stable name; the reason must quote it in
  // full.
  hidden.panelType = "Mod.(unknown context at $1234).Panel";
  EXPECT_EQ(hidden.unresolvableTypeReason(),
            "the panel type (Mod.(unknown context at $1234).Panel) reflects as an anonymous context because it is "
            "`private`, `fileprivate`, or nested inside something that is, so it has no stable name to record. "
            "Declare it `internal` or `public` at file scope.");
}

}  // namespace
}  // namespace varda::panelkit
