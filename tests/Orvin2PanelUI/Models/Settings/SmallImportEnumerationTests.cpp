// The in-memory import enumerations: destination kinds by meaning, import sources by case and
// name, the workstation by its raw text; and the choice labels of the settings enumerations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Orvin2PanelUI/Models/Settings/Enums/DAW.h"
#include "Orvin2PanelUI/Models/Settings/Enums/ImportDestinationKind.h"
#include "Orvin2PanelUI/Models/Settings/Enums/ImportSource.h"
#include "Orvin2PanelUI/Models/Settings/Enums/NormalizeLevel.h"
#include "Orvin2PanelUI/Models/Settings/Enums/RenameMode.h"
#include "tests/Support/RecordCodingSupport.h"

namespace orvin2 {
namespace {

TEST(SmallImportEnumerationsTest, DestinationKindFollowsTheImportModeByMeaning) {
  // The two enumerations use different names for the same thing, as here routing and output, so
  // the pairs are checked one by one.
  EXPECT_EQ(destinationKind(ImportMode::routing), ImportDestinationKind::output);
  EXPECT_EQ(destinationKind(ImportMode::matchTemplate), ImportDestinationKind::templateTrack);
  EXPECT_EQ(destinationKind(ImportMode::trackPreset), ImportDestinationKind::trackPreset);
}

TEST(SmallImportEnumerationsTest, ImportSourcesAreEqualBySameCaseAndSameText) {
  const struct {
    ImportSource a;
    ImportSource b;
    // The result expected of the comparison. The rows vary one thing at a time: the same text from
    // a different kind of source is unequal, and so is the same kind with "Mix" against "mix".
    bool equal;
  } cases[] = {
      {ImportSource::liveSession("Mix"), ImportSource::liveSession("Mix"), true},
      {ImportSource::liveSession("Mix"), ImportSource::sessionTemplate("Mix"), false},
      {ImportSource::none(), ImportSource::none(), true},
      {ImportSource::liveSession("Mix"), ImportSource::liveSession("mix"), false},
      // "é" precomposed and as e + combining acute are the same text.
      {ImportSource::sessionTemplate("Caf\xC3\xA9"), ImportSource::sessionTemplate("Cafe\xCC\x81"), true},
  };
  for (const auto& c : cases) EXPECT_EQ(c.a == c.b, c.equal) << c.a.name() << " / " << c.b.name();
}

TEST(SmallImportEnumerationsTest, TheWorkstationCodesAsItsRawText) {
  EXPECT_EQ(testsupport::fromJson<DAW>(R"("Pro Tools")"), DAW::proTools);
  // The enumerator's own spelling is not the raw text, so reading it has to fail and not fall back
  // to the one known workstation.
  testsupport::failureOf<DAW>(R"("proTools")");
  EXPECT_EQ(testsupport::jsonOf(DAW::proTools), R"("Pro Tools")");
  EXPECT_EQ(platform::allCases<DAW>(), std::vector<DAW>{DAW::proTools});
}

TEST(SmallImportEnumerationsTest, RenameModeListsItsChoicesWithLabels) {
  // Comparing whole vectors checks the order as well as the members. The extra parentheses keep
  // the macro from splitting its arguments at the comma inside the braces.
  EXPECT_EQ(platform::allCases<RenameMode>(), (std::vector<RenameMode>{RenameMode::vardaRename, RenameMode::keepOriginal}));
  EXPECT_EQ(platform::label(RenameMode::vardaRename), "Varda rename");
  EXPECT_EQ(platform::label(RenameMode::keepOriginal), "Keep original");
  // Adding or removing a level changes this count, a reminder that the list of choices has
  // changed.
  EXPECT_EQ(platform::allCases<NormalizeLevel>().size(), 10u);
}

}  // namespace
}  // namespace orvin2
