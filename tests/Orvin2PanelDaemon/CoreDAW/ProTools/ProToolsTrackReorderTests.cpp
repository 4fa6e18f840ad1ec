#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsTrackReorder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsAnchorFolderMoves.h"
#include "StandIns/ProTools/HostProfile.h"
#include "tests/Orvin2PanelDaemon/Support/StandInDrivers.h"

namespace orvin2 {
namespace {

using json = nlohmann::json;
using testing::ElementsAre;
using testsupport::StandInDrivers;

// One row of a session: a track, or a folder (with its members named by their `parent`).
struct ReorderRow {
  std::string name;
  // Empty for a track at the top level. In the tables a member comes after its folder.
  std::string parent;
  bool folder = false;
};

// "Drums(folder){Kick,Snare}, Bass, Gtr, Vox, Notes".
const std::vector<ReorderRow> kReorderBand = {{"Drums", "", true}, {"Kick", "Drums"}, {"Snare", "Drums"},
                                {"Bass"},            {"Gtr"},           {"Vox"},
                                {"Notes"}};

std::unique_ptr<StandInDrivers> reorderWorkstation(const std::vector<ReorderRow>& rows, json switches = json::object(),
                                                standin::HostProfile profile = standin::HostProfile::v2025_10_0()) {
  auto drivers = std::make_unique<StandInDrivers>(
      std::move(switches),
      [&](standin::SessionDocument& session) {
        session.tracks.clear();
        session.clips.clear();
        for (const ReorderRow& row : rows) {
          // The id is made from the name, so the names within one table must differ.
          session.tracks.push_back(standin::StandInTrack{.id = "id-" + row.name,
                                                         .name = row.name,
                                                         .type = row.folder ? "TT_BasicFolder" : "TT_Audio",
                                                         .format = row.folder ? "TF_Unknown" : "TF_Mono",
                                                         .parent = row.parent});
        }
      },
      [&](standin::StandInOptions& options) { options.profile = std::move(profile); });
  drivers->client->connect("Varda!", "Orvin 2");
  return drivers;
}

// The session as rows, in order.
std::vector<std::string> reorderLayout(const StandInDrivers& drivers) {
  std::vector<std::string> rows;
  for (const auto& track : drivers.session().tracks) {
    // Only the direct parent is shown. A top-level track called "A/B" would read like B inside A,
    // which is why the test with such a name counts tracks instead of comparing layouts.
    rows.push_back(track.parent.empty() ? track.name : track.parent + "/" + track.name);
  }
  return rows;
}

// Makes a new reorderer for each call, so nothing is remembered from one run to the next. It uses
// the drivers' window operations, automator and gate, so the drivers must outlive it.
ProToolsTrackReorder reorderOn(StandInDrivers& drivers) {
  return ProToolsTrackReorder(drivers.client, *drivers.windowOps, *drivers.automator, &drivers.workstationGate);
}

// --- A leftover anchor folder ------------------------------------------------------------------------

TEST(TrackReorderLeftovers, OnlyAnEmptyLeftoverFolderGoesAndAUsersTracksOfThatNameStay) {
  struct Case {
    const char* what;
    std::vector<ReorderRow> rows;
    std::vector<std::string> after;
    std::vector<std::string> warnings;
  };
  // Bass already comes before Gtr in each row, so any change to the layout comes from the handling
  // of the leftover. Deletion needs all three: the name, the folder type and no members. A folder
  // with members is kept, and the warning lists them so that the user can clear it by hand.
  const std::vector<Case> cases = {
      {"an empty leftover folder is deleted",
       {{"Bass"}, {"OrvinMove", "", true}, {"Gtr"}},
       {"Bass", "Gtr"},
       {}},
      {"a user's track of that name stays",
       {{"Bass"}, {"OrvinMove"}, {"Gtr"}},
       {"Bass", "OrvinMove", "Gtr"},
       {}},
      {"a folder of that name holding tracks stays, with a warning",
       {{"Bass"}, {"OrvinMove", "", true}, {"Kick", "OrvinMove"}, {"Snare", "OrvinMove"}, {"Gtr"}},
       {"Bass", "OrvinMove", "OrvinMove/Kick", "OrvinMove/Snare", "Gtr"},
       {"Track order — the temporary folder “OrvinMove” still holds Kick, Snare; drag the tracks out and delete "
        "the folder by hand"}},
  };
  for (const auto& profile : {standin::HostProfile::v2025_10_0(), standin::HostProfile::v2025_6_0()}) {
    for (const Case& c : cases) {
      // A new session for each case and profile, since a run may delete the folder.
      auto drivers = reorderWorkstation(c.rows, json::object(), profile);
      const auto warnings = drivers->run([&] { return reorderOn(*drivers).reorder({"Bass", "Gtr"}); });
      EXPECT_EQ(reorderLayout(*drivers), c.after) << c.what << " (" << profile.name << ")";
      EXPECT_EQ(warnings, c.warnings) << c.what << " (" << profile.name << ")";
    }
  }
}

// With fewer than two names there is nothing to order, and the call returns before it looks for
// leftovers. The empty "OrvinMove" folder, which a longer list would have had deleted, is
// therefore still there afterwards.
TEST(TrackReorderLeftovers, FewerThanTwoNamesReadNothing) {
  auto drivers = reorderWorkstation({{"OrvinMove", "", true}, {"Bass"}});
  for (const std::vector<std::string>& wanted : {std::vector<std::string>{}, std::vector<std::string>{"Bass"}}) {
    EXPECT_TRUE(drivers->run([&] { return reorderOn(*drivers).reorder(wanted); }).empty());
  }
  EXPECT_THAT(reorderLayout(*drivers), ElementsAre("OrvinMove", "Bass"));
}

// --- The reorder -------------------------------------------------------------------------------------

TEST(TrackReorder, BringsTheBandIntoTheWantedOrderAndFolders) {
  // The wanted list is flat: a folder is followed by its members in their new order. "Notes" isn't
  // in the list and keeps its place at the end.
  auto drivers = reorderWorkstation(kReorderBand);
  const auto outcome =
      drivers->run([&] { return reorderOn(*drivers).reorderCounting({"Bass", "Drums", "Snare", "Kick", "Vox", "Gtr"}); });
  EXPECT_THAT(outcome.warnings, ElementsAre());
  EXPECT_THAT(reorderLayout(*drivers), ElementsAre("Bass", "Drums", "Drums/Snare", "Drums/Kick", "Vox", "Gtr", "Notes"));
  // Top level Drums Bass Gtr Vox → Bass Drums Vox Gtr: two moves; the folder: one re-append.
  EXPECT_EQ(outcome.moves, 3);
}

TEST(TrackReorder, AStuckMoveOutDeletesNoUserTrackAndEndsWithTheOrderWarning) {
  // The move out of the anchor folder and its one retry both do not happen.
  auto drivers = reorderWorkstation(kReorderBand, json{{"trackMenu", {{"moveOutsStuck", 2}}}});
  const auto warnings =
      drivers->run([&] { return reorderOn(*drivers).reorder({"Bass", "Drums", "Snare", "Kick", "Vox", "Gtr"}); });
  ASSERT_FALSE(warnings.empty());
  // Only the last warning is fixed, since others may come before it.
  EXPECT_EQ(warnings.back(), "Track order in Pro Tools doesn't match the editor") << testing::PrintToString(warnings);
  std::vector<std::string> names;
  // Compares names alone, as a failed move may leave a track inside another folder. What matters
  // is that each user track still exists.
  for (const auto& track : drivers->session().tracks) names.push_back(track.name);
  for (const char* user : {"Drums", "Kick", "Snare", "Bass", "Gtr", "Vox", "Notes"}) {
    EXPECT_NE(std::find(names.begin(), names.end(), user), names.end()) << user;
  }
}

TEST(TrackReorder, AUsersOrvinMoveFolderIsNeverTheAnchor) {
  // The user's own "OrvinMove" folder with a track inside, present before the run.
  std::vector<ReorderRow> rows = kReorderBand;
  rows.push_back({"OrvinMove", "", true});
  rows.push_back({"Pad", "OrvinMove"});
  auto drivers = reorderWorkstation(rows);
  const auto warnings =
      drivers->run([&] { return reorderOn(*drivers).reorder({"Bass", "Drums", "Snare", "Kick", "Vox", "Gtr"}); });
  // The band ends in the same order as without the user's folder, and that folder keeps its place
  // and its track. Had it served as the anchor, Pad could have been moved or the folder deleted at
  // the end.
  EXPECT_THAT(reorderLayout(*drivers), ElementsAre("Bass", "Drums", "Drums/Snare", "Drums/Kick", "Vox", "Gtr", "Notes",
                                            "OrvinMove", "OrvinMove/Pad"));
  EXPECT_THAT(warnings, ElementsAre("Track order — the temporary folder “OrvinMove” still holds Pad; drag the tracks "
                                    "out and delete the folder by hand"));
}

// --- Folder placement --------------------------------------------------------------------------------

TEST(FolderPlacement, PlacesTheGroupAndNamesEachTrackThatDidNotLand) {
  auto drivers = reorderWorkstation(kReorderBand);
  EXPECT_THAT(drivers->run([&] { return reorderOn(*drivers).place({"Bass", "Gtr"}, "Drums"); }), ElementsAre());
  // Checks only that both tracks are in the folder; their order among its members is left open.
  EXPECT_THAT(reorderLayout(*drivers), testing::IsSupersetOf({"Drums/Bass", "Drums/Gtr"}));

  // An empty group is no failure and gives no warning.
  EXPECT_TRUE(drivers->run([&] { return reorderOn(*drivers).place({}, "Drums"); }).empty());
}

TEST(FolderPlacement, ATrackThatDoesNotLandIsNamed) {
  // Kick would leave its folder for "Perc", and that move does not happen.
  auto drivers = reorderWorkstation({{"Drums", "", true}, {"Kick", "Drums"}, {"Perc", "", true}, {"Bass"}},
                                    json{{"trackMenu", {{"moveOutsStuck", 1}}}});
  EXPECT_THAT(drivers->run([&] { return reorderOn(*drivers).place({"Kick"}, "Perc"); }),
              ElementsAre("Folder — Kick not placed in “Perc”"));
  EXPECT_THAT(reorderLayout(*drivers), ElementsAre("Drums", "Drums/Kick", "Perc", "Bass"));
}

TEST(FolderPlacement, BadNamesGiveClearWarningsAndDeleteNothing) {
  const std::string longName(255, 'x');
  auto drivers = reorderWorkstation({{"Drums", "", true}, {"A/B"}, {"Line\nTwo"}, {longName}, {"   "}});
  // "Gho/st" isn't in the session, so it can't land. It is the last name of the group and its
  // warning is expected last.
  const auto warnings =
      drivers->run([&] { return reorderOn(*drivers).place({"A/B", "Line\nTwo", longName, "   ", "Gho/st"}, "Drums"); });
  ASSERT_FALSE(warnings.empty());
  EXPECT_EQ(warnings.back(), "Folder — Gho/st not placed in “Drums”");
  // Five rows went in and five must remain. The count catches a deleted track as well as a
  // temporary folder left behind, which would make six.
  EXPECT_EQ(drivers->session().tracks.size(), 5u);

  // Runs on the same session after the placement, so some of these tracks may already be inside
  // Drums.
  const auto reordered =
      drivers->run([&] { return reorderOn(*drivers).reorder({"   ", longName, "Line\nTwo", "A/B", "Drums"}); });
  EXPECT_EQ(drivers->session().tracks.size(), 5u);
  // Whether this order can be reached is left open; a warning that does come must at least have
  // text.
  for (const std::string& warning : reordered) EXPECT_FALSE(warning.empty());
}

}  // namespace
}  // namespace orvin2
