// The settings' route catalogue rules: where destinations come from, which read publishes, a
// failed reading named as such, the cached destination list, and the caption under the tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Orvin2PanelUI/Screens/Settings/RouteCatalogueState.h"

namespace orvin2 {
namespace {

using Kind = RouteCatalogueState::State::Kind;
using Reading = RouteDiscoveryReading<std::vector<RouteOutput>>;

// A catalogue takes its routes from the loaded template or from a read of the open session.
// refresh decides which: it settles the state at once and returns nothing, or it moves to reading
// and returns a ticket. The caller hands that ticket to finishRead with the result, and only the
// newest ticket is accepted, so a slow older read cannot overwrite a later one. Suspending makes
// the outstanding ticket void and ignores refreshes until resume. The state that results also
// selects the caption.
RouteOutput route(const char* name, std::optional<RouteOutputType> type = RouteOutputType::bus) {
  return RouteOutput{name, type, std::nullopt};
}

TEST(RouteCatalogueStateTest, RefreshChoosesTheSource) {
  RouteCatalogueState catalogue;
  // Template routes win even though the second argument says a session is open; the list is
  // published at once, with its size as the state's count.
  EXPECT_FALSE(catalogue.refresh({route("Drums")}, true)) << "template routes: no helper call";
  EXPECT_EQ(catalogue.state(), (RouteCatalogueState::State{Kind::usingTemplate, 1}));
  EXPECT_EQ(catalogue.routes(), std::vector<RouteOutput>{route("Drums")});

  // Without template routes and without a session, the routes of the previous refresh must go too,
  // or stale destinations would stay on offer.
  EXPECT_FALSE(catalogue.refresh({}, false));
  EXPECT_EQ(catalogue.state().kind, Kind::noSession);
  EXPECT_TRUE(catalogue.routes().empty());

  EXPECT_TRUE(catalogue.refresh({}, true));
  EXPECT_EQ(catalogue.state().kind, Kind::reading);
}

TEST(RouteCatalogueStateTest, ReadingsPublishByWhatTheyHold) {
  // An empty result is told apart by its failure list: no failures means the session has no
  // routes, a failure means it could not be read. If some routes did arrive, the state is live
  // despite a failure, and the count is the number of routes received.
  const struct {
    const char* name;
    Reading reading;
    RouteCatalogueState::State state;
  } cases[] = {
      {"routes", {{route("Bus 1"), route("Out 1-2", RouteOutputType::output)}, {}, {}}, {Kind::live, 2}},
      {"a session without routes", {}, {Kind::sessionWithoutRoutes, 0}},
      {"a helper that did not answer", {{}, {"the route catalogue (the helper did not answer in time)"}, {}},
       {Kind::unreadable, 0}},
      {"a partial reading with routes", {{route("Bus 1")}, {"the mapped outputs (cancelled)"}, {}}, {Kind::live, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RouteCatalogueState catalogue;
    const auto ticket = catalogue.refresh({}, true);
    // Asserted because the ticket is dereferenced next, and a refresh that needs no read returns
    // none.
    ASSERT_TRUE(ticket);
    EXPECT_TRUE(catalogue.finishRead(*ticket, c.reading));
    EXPECT_EQ(catalogue.state(), c.state);
    EXPECT_EQ(catalogue.routes(), c.reading.value);
  }
}

TEST(RouteCatalogueStateTest, OnlyTheNewestReadPublishesAndSuspensionDropsTheReadInFlight) {
  RouteCatalogueState catalogue;
  const auto first = catalogue.refresh({}, true);
  const auto second = catalogue.refresh({}, true);
  // The second refresh has made this ticket stale, so its result is refused and the state goes on
  // waiting for the newer read.
  EXPECT_FALSE(catalogue.finishRead(*first, {{route("Old")}, {}, {}}));
  EXPECT_EQ(catalogue.state().kind, Kind::reading);
  EXPECT_TRUE(catalogue.finishRead(*second, {{route("New")}, {}, {}}));
  EXPECT_EQ(catalogue.routes(), std::vector<RouteOutput>{route("New")});

  const auto third = catalogue.refresh({}, true);
  catalogue.suspend();
  EXPECT_FALSE(catalogue.refresh({}, false)) << "refreshes are ignored while suspended";
  // The state carries the proof here: refresh returns nothing both when it is ignored and when it
  // finds no session, but an accepted call would have changed the state to noSession.
  EXPECT_EQ(catalogue.state().kind, Kind::reading);
  EXPECT_FALSE(catalogue.finishRead(*third, {{route("Late")}, {}, {}}));
  EXPECT_EQ(catalogue.routes(), std::vector<RouteOutput>{route("New")}) << "the routes shown before stay";
  catalogue.resume();
  // The same call as during the suspension; now it takes effect, as the changed state shows.
  EXPECT_FALSE(catalogue.refresh({}, false));
  EXPECT_EQ(catalogue.state().kind, Kind::noSession);
}

TEST(RouteCatalogueStateTest, OnlyANewSessionPathCountsAsAChange) {
  // The path given at construction is the baseline, so noting it again is no change. Each noted
  // path then becomes the new baseline, which is why B counts once, and losing the session counts
  // as a change as well.
  RouteCatalogueState catalogue(std::string("/s/A.ptx"));
  EXPECT_FALSE(catalogue.noteSessionPath(std::string("/s/A.ptx")));
  EXPECT_TRUE(catalogue.noteSessionPath(std::string("/s/B.ptx")));
  EXPECT_FALSE(catalogue.noteSessionPath(std::string("/s/B.ptx")));
  EXPECT_TRUE(catalogue.noteSessionPath(std::nullopt));
}

TEST(RouteCatalogueStateTest, DestinationOptionsAreCachedUntilANameChanges) {
  RouteCatalogueState catalogue;
  const auto ticket = catalogue.refresh({}, true);
  catalogue.finishRead(*ticket, {{route("Drum Bus"), route("Inactive. Vox  Bus")}, {}, {}});
  std::vector<ImportCategoryDefault> categories(2);
  categories[0].route = "drum bus";
  categories[1].route = "FX Bus";

  // destinationOptions returns a reference into the catalogue, so the list is copied below before
  // another call can replace what the pointer refers to.
  const std::vector<RouteOutput>* first = &catalogue.destinationOptions(categories, {});
  std::vector<std::string> names;
  for (const RouteOutput& r : *first) names.push_back(r.name);
  // A category route unknown to the catalogue comes first, followed by the catalogue's routes in
  // the order they were read. "drum bus" matches "Drum Bus", which is offered in the catalogue's
  // spelling.
  EXPECT_EQ(names, (std::vector<std::string>{"FX Bus", "Drum Bus", "Inactive. Vox  Bus"}))
      << "a route differing only in case is offered once";
  const auto copy = *first;
  EXPECT_EQ(catalogue.destinationOptions(categories, {}), copy);

  // No refresh takes place here; a changed category route alone has to renew the list, or "FX Bus"
  // would still be in front.
  categories[1].route = "Reverb";
  EXPECT_EQ(catalogue.destinationOptions(categories, {}).front().name, "Reverb");
}

TEST(RouteCatalogueStateTest, CaptionsSayWhereDestinationsComeFrom) {
  // The number shown depends on the state: live uses the state's own count, while a session
  // without routes uses the template's, so 4 appears although the state holds 0 and the categories
  // name 2. With no session, routes named by categories select a different sentence.
  const struct {
    RouteCatalogueState::State state;
    std::size_t presetRoutes;
    std::size_t templateRoutes;
    const char* text;
  } cases[] = {
      {{Kind::live, 3}, 0, 0, "3 destinations from the open session."},
      {{Kind::usingTemplate, 1}, 0, 1, "1 destinations from the loaded template."},
      {{Kind::reading, 0}, 0, 0, "Reading the session’s outputs…"},
      {{Kind::noSession, 0}, 0, 0,
       "No Pro Tools session is open — open a session or load a template to get destinations."},
      {{Kind::noSession, 0}, 2, 0, "No Pro Tools session is open — only the routes your categories name are offered."},
      {{Kind::sessionWithoutRoutes, 0}, 2, 4,
       "The open session has no buses or outputs — 4 destinations from the loaded template."},
      {{Kind::unreadable, 0}, 2, 0, "Couldn’t read the session’s routes: the Orvin 2 helper did not answer."},
      {{Kind::idle, 0}, 0, 0, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(routeSourceCaption(c.state, c.presetRoutes, c.templateRoutes).text, c.text);
  }
}

}  // namespace
}  // namespace orvin2
