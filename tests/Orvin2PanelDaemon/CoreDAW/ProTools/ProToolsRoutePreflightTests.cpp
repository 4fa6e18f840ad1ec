// The route preflight: its verdicts on complete and partial readings of the session's routes, the
// refusal of routes that do not exist, the warnings, and what the routing pass may route after it.
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsRoutePreflight.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Orvin2Shared/CoreErrors/CoreError.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsRouteDiscovery.h"
#include "Platform/Logging/LogCapture.h"
#include "tests/Orvin2PanelDaemon/CoreAutomation/AutomationHarness.h"
#include "tests/Orvin2PanelDaemon/CoreDAW/ProTools/JobContextHarness.h"
#include "tests/Orvin2PanelDaemon/Support/ScriptedRouteReadings.h"
#include "tests/Orvin2PanelDaemon/Support/StandInDrivers.h"

namespace orvin2 {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using Preflight = ProToolsRoutePreflight;
using Verdict = RoutePreflightVerdict;

// Requests in these tests play on the spelling: "bus 1" must find "Bus 1", while "Bus 4", "Keys"
// and "Drums Bus" are neither in this list nor among the folders below.
const std::vector<RouteOutput> kCatalogue{{.name = "Out 1-2", .type = RouteOutputType::output},
                                          {.name = "Bus 1", .type = RouteOutputType::bus},
                                          {.name = "FX Return", .type = RouteOutputType::bus}};
// Pairs a folder's name with its input bus. A request for "drums" counts as found through the
// folder, although the catalogue holds neither "Drums" nor "Drum Bus".
const FolderInputs kFolders{{"Drums", "Drum Bus"}};
// Held as a std::string so that it can be listed among the unread parts and joined to other text
// with +.
const std::string kCancelled(ProToolsRouteDiscovery::kCancelledText);

// While something is unread, a route that was not found is reported as unverified, not refused.
// With Bus 1 and FX Return found and Bus 4 not, the verdict is partial and names Bus 4. When no
// requested route is found, the whole verdict is unverifiable, and its reason is the unread parts
// joined by "; ".
TEST(RoutePreflightTest, VerdictsOnWhatWasRead) {
  const struct {
    const char* label;
    std::vector<std::string> requested;
    std::vector<RouteOutput> catalogue;
    FolderInputs folders;
    // What the reading could not cover, in the words the verdict repeats as its reason. Empty
    // means the reading was complete.
    std::vector<std::string> unread;
    Verdict verdict;
  } cases[] = {
      {"all found", {"Bus 1", "bus 1", "drums", "FX Return"}, kCatalogue, kFolders, {}, Verdict::verified()},
      {"an empty complete reading judges nothing", {"Anything"}, {}, {}, {}, Verdict::verified()},
      {"partial, all still found", {"Bus 1", "Drums"}, kCatalogue, kFolders, {kCancelled}, Verdict::verified()},
      {"partial, one not judged", {"Bus 1", "Bus 4", "FX Return"}, kCatalogue, {}, {kCancelled},
       Verdict::partlyUnverifiable({"Bus 4"})},
      {"partial, nothing judged", {"Bus 1", "Bus 4"}, {}, {}, {kCancelled, "the folders (x)"},
       Verdict::routesUnverifiable(kCancelled + "; the folders (x)")},
      // Spellings that differ in letter case are one route: nothing at all was judged here.
      {"partial, one route in two spellings", {"Bus 1", "bus 1"}, {}, {}, {kCancelled},
       Verdict::routesUnverifiable(kCancelled)},
  };
  // None of these rows may throw: a route is refused only when the reading was complete and found
  // something, which is the case the next test takes.
  for (const auto& c : cases) {
    EXPECT_EQ(Preflight::judge(c.requested, c.catalogue, c.folders, c.unread), c.verdict) << c.label;
  }
}

TEST(RoutePreflightTest, ACompleteReadingWithoutARouteRefusesTheJobNamingEachRouteOnce) {
  // Has to exist before judge runs, because the refusal's log line is looked up in it afterwards.
  const platform::LogCapture log(testsupport::automationLog());
  try {
    // Four requests give two missing routes: Bus 1 is in the catalogue, and the two spellings of
    // "Drums Bus" fold into one under the spelling that came first. The rest keep the order of the
    // request.
    Preflight::judge({"Drums Bus", "Bus 1", "drums bus", "Keys"}, kCatalogue, kFolders, {});
    // Reached only when judge returns normally; without it a missing refusal would pass unnoticed,
    // since the checks sit in the catch block.
    FAIL() << "no refusal";
  } catch (const CoreError& error) {
    EXPECT_EQ(error.kind(), CoreError::Kind::invalidState);
    EXPECT_EQ(error.localizedDescription(),
              "2 routing destination(s) don\u2019t exist in this session: Drums Bus, Keys. Fix them in the import "
              "screen \u2014 it offers this session\u2019s real routes \u2014 then run the import again.");
  }
  // The log carries the same count and names as the message to the user, but separates the names
  // with " | ".
  EXPECT_THAT(log.messages(), Contains(HasSubstr("preflight: 2 requested route(s) don't exist in this session "
                                                 "[Drums Bus | Keys]")));
  EXPECT_THAT(Preflight::invalidRequestedRoutes({"Drums Bus"}, {}, {}), IsEmpty())
      << "with nothing read nothing is invalid";
  // The query for unverified routes folds letter case in the same way, and leaves out Bus 1
  // because the catalogue has it.
  EXPECT_THAT(Preflight::unverifiedRequestedRoutes({"Drums Bus", "DRUMS BUS", "Bus 1"}, kCatalogue, {}),
              ElementsAre("Drums Bus"));
}

TEST(RoutePreflightTest, ARefusalNamesTheTemplateFoldersThatShareANameAndWhereEachSits) {
  using Row = MultiTrackImportData::TemplateRow;
  // "Kick" is a folder name because "Kick In" sits in it, and "KICK" in Perc is the same name in
  // other case. No row sits in "Vox", so its two rows do not collide.
  const std::vector<Row> rows{{.name = "Drums"},
                              {.name = "Kick", .folder = "Drums"},
                              {.name = "Kick In", .folder = "Kick"},
                              {.name = "Perc"},
                              {.name = "KICK", .folder = "Perc"},
                              {.name = "Shaker", .folder = "Perc"},
                              // A plain track may share a name with another: only folder names matter.
                              {.name = "Vox"},
                              {.name = "Vox", .folder = "Perc"}};
  const std::vector<std::string> colliding = Preflight::collidingTemplateFolders(rows);
  // One entry stands for the name, in its first spelling, followed by the parent of each folder in
  // row order.
  EXPECT_THAT(colliding, ElementsAre("\u201cKick\u201d (in \u201cDrums\u201d and in \u201cPerc\u201d)"));
  // A nested folder alone is no collision; a name has to occur twice.
  EXPECT_THAT(Preflight::collidingTemplateFolders({{.name = "Drums"}, {.name = "Kick", .folder = "Drums"}}), IsEmpty());

  try {
    // The refusal comes from "Kick.1" being absent from a complete reading. The collisions, passed
    // last, only add an explanation to its text.
    Preflight::judge({"Kick.1"}, kCatalogue, kFolders, {}, colliding);
    FAIL() << "no refusal";
  } catch (const CoreError& error) {
    EXPECT_THAT(error.localizedDescription(),
                HasSubstr("Kick.1. Fix them in the import screen"));
    EXPECT_THAT(error.localizedDescription(),
                HasSubstr("The template has folders that share a name: \u201cKick\u201d (in \u201cDrums\u201d and in "
                          "\u201cPerc\u201d). Pro Tools renames all but one of them"));
    EXPECT_THAT(error.localizedDescription(), HasSubstr("rename them in the template"));
  }
}

TEST(RoutePreflightTest, RequestedRoutesAreScrubbedAndWarningsNameWhatWasLeftUnrouted) {
  MultiTrackImportData data;
  // Scrubbing drops a trailing "Inactive." and folds double spaces, so "Bus  3" becomes "Bus 3". "
  // Active. " has nothing left after it and is no request at all.
  for (const char* route : {"FX Return Inactive.", "Bus  3", " Active. ", "Bus 3"}) {
    Instrument track;
    track.outputRoute = RouteOutput{.name = route};
    data.tracks.push_back(track);
  }
  // A track without an output route adds nothing to the list.
  data.tracks.push_back(Instrument{});
  // Duplicates stay in, one for each track that asks; folding them is left to the judging.
  EXPECT_THAT(Preflight::requestedRoutes(data), ElementsAre("FX Return", "Bus 3", "Bus 3"));

  EXPECT_EQ(Preflight::preflightWarning(Verdict::verified()), std::nullopt);
  // The names are sorted for the warning: Bus 4 and Bus 2 go in, Bus 2 and Bus 4 come out.
  EXPECT_EQ(Preflight::preflightWarning(Verdict::partlyUnverifiable({"Bus 4", "Bus 2"})),
            "2 route(s) couldn\u2019t be verified (Bus 2, Bus 4) \u2014 their tracks were left unrouted");
  // The reason "x" does not appear in the warning; it stays in the verdict.
  EXPECT_EQ(Preflight::preflightWarning(Verdict::routesUnverifiable("x")),
            "The session\u2019s routes couldn\u2019t be verified \u2014 tracks were left unrouted");
}

TEST(RoutePreflightTest, TheRoutingPassRoutesWhatTheVerdictAllows) {
  const Verdict partly = Verdict::partlyUnverifiable({"Bus 1"});
  const struct {
    const Verdict* verdict;
    const char* route;
    bool allowed;
  } cases[] = {
      {&partly, "Bus 1", false}, {&partly, "bus 1", false}, {&partly, "Bus 2", true},
  };
  // A partial verdict blocks the routes it names, whatever their letter case, and lets others
  // through.
  for (const auto& c : cases) EXPECT_EQ(c.verdict->allowsRoute(c.route), c.allowed) << c.route;
  EXPECT_TRUE(Verdict::verified().allowsRoute("Anything"));
  // When nothing could be verified no route is allowed, not even one that may well exist.
  EXPECT_FALSE(Verdict::routesUnverifiable("x").allowsRoute("Bus 1"));
}

TEST(RoutePreflightTest, ReadsOnlyWhenATrackAsksForARouteAndCountsCaveatsAsUnread) {
  testsupport::JobContextHarness harness;
  testsupport::ScriptedRouteReadings readings(kCatalogue, kFolders);
  const Preflight preflight(harness.context(&readings));
  MultiTrackImportData data;
  Instrument track;
  track.outputRoute = RouteOutput{.name = "Bus 9"};
  data.tracks = {track};

  // Routing has not been switched on yet, so the track's Bus 9 asks for nothing and the verdict
  // comes without a reading.
  EXPECT_EQ(preflight.preflightRoutes(data), Verdict::verified()) << "routing off";
  data.routing = true;
  EXPECT_EQ(readings.readings, 0);

  // A read that ran out of time reads nothing and says so among its caveats: not a refusal.
  readings.catalogue = {.caveats = {std::string(ProToolsRouteDiscovery::kTimedOutText)}};
  EXPECT_EQ(preflight.preflightRoutes(data),
            Verdict::routesUnverifiable(std::string(ProToolsRouteDiscovery::kTimedOutText)));
  // The single preflight with routing on took the counter from 0 to 2.
  EXPECT_EQ(readings.readings, 2);

  // The same request for Bus 9 is refused now that the catalogue has entries and no caveat.
  readings.catalogue = {.value = kCatalogue};
  EXPECT_THROW(preflight.preflightRoutes(data), CoreError);
}

// The readings against the stand-in's windows: I/O Setup read in full under its time budget, and
// never opening.
TEST(RoutePreflightTest, AgainstTheWorkstationAMissingBusStopsTheJobAndAnIOSetupThatNeverOpensJudgesNothing) {
  // Adds one of the two buses requested below, so that "Bass Bus" alone is missing from the
  // session.
  const auto withDrumsBus = [](standin::SessionDocument& session) {
    session.buses.push_back(standin::StandInIOPath{"Drums Bus", "Stereo", true, "Out 1-2"});
  };
  MultiTrackImportData data;
  data.routing = true;
  for (const char* route : {"Drums Bus", "Bass Bus"}) {
    Instrument track;
    track.outputRoute = RouteOutput{.name = route};
    data.tracks.push_back(track);
  }

  testsupport::StandInDrivers drivers(nlohmann::json::object(), withDrumsBus);
  const Preflight preflight(drivers.jobContext());
  // Stays empty when nothing is thrown, so the comparison below also fails if the job was not
  // refused.
  std::optional<std::string> refusal;
  try {
    drivers.run([&] { return preflight.preflightRoutes(data); });
  } catch (const CoreError& error) {
    refusal = error.localizedDescription();
  }
  EXPECT_EQ(refusal,
            "1 routing destination(s) don\u2019t exist in this session: Bass Bus. Fix them in the import screen \u2014 "
            "it offers this session\u2019s real routes \u2014 then run the import again.");
  // Leaves only the track that asks for "Drums Bus". The same preflight object reads the session
  // again and now verifies it.
  data.tracks.pop_back();
  const Verdict found = drivers.run([&] { return preflight.preflightRoutes(data); });
  EXPECT_EQ(found, Verdict::verified()) << found.reason;

  // The session has the bus, but I/O Setup never opens, so its absence from the reading must not
  // count as proof that it is missing.
  testsupport::StandInDrivers unopened({{"ioSetupAppears", "never"}}, withDrumsBus);
  const Verdict verdict = unopened.run([&] { return Preflight(unopened.jobContext()).preflightRoutes(data); });
  EXPECT_EQ(verdict, Verdict::routesUnverifiable(std::string(ProToolsRouteDiscovery::kNeverAppearedText)))
      << verdict.reason;
  // Ties the verdict from a real failed reading to the fixed warning the user gets.
  EXPECT_EQ(Preflight::preflightWarning(verdict), std::string(Preflight::kUnverifiableWarning));
}

}  // namespace
}  // namespace orvin2
