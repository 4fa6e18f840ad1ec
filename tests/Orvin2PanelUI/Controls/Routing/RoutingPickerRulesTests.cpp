// The routing pickers' rules without a window: the route list's grouping, cleaning, search, checks
// and tags; the destination field's value and equality; the folder picker's toggling; the
// template-track and preset pickers' tags and text choice; the routing toolbar's rules.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "Orvin2PanelUI/Controls/Routing/NamedItemChoice.h"
#include "Orvin2PanelUI/Controls/Routing/RouteDestinationPicker.h"
#include "Orvin2PanelUI/Controls/Routing/RoutePickerList.h"
#include "Orvin2PanelUI/Controls/Routing/RoutingFolderPicker.h"
#include "Orvin2PanelUI/Controls/Routing/RoutingToolbarRules.h"
#include "Orvin2PanelUI/Controls/Routing/TemplateTrackPicker.h"

namespace orvin2 {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using Type = RouteOutputType;

// The type defaults to none and the mapped output is left unset, so route("FX") gets the id
// "option:untyped:FX" in the lists below.
RouteOutput route(std::string name, std::optional<Type> type = std::nullopt) { return {std::move(name), type, std::nullopt}; }

// Headings and options alike come out as one flat list of ids, so a single matcher checks the
// grouping, the order and the raw names together.
std::vector<std::string> ids(const std::vector<RoutePickerEntry>& entries) {
  std::vector<std::string> result;
  for (const auto& entry : entries) result.push_back(entry.id());
  return result;
}

// A separator line has an empty title, so it shows up as "" between "None" and the rows that
// follow.
std::vector<std::string> titles(const std::vector<RoutePickerLine>& lines) {
  std::vector<std::string> result;
  for (const auto& line : lines) result.push_back(line.title);
  return result;
}

// Gives the raw names, not the cleaned ones, so a filtered or sorted result can be traced back to
// its input.
std::vector<std::string> names(const std::vector<RouteOutput>& routes) {
  std::vector<std::string> result;
  for (const auto& each : routes) result.push_back(each.name);
  return result;
}

// Within a kind the numbers in the names are compared as numbers: "Bus 2" comes before "Bus 10",
// which a plain character comparison would turn round.
TEST(RoutePickerEntries, GroupsRoutesByKindInDisplayOrderLeavingOutEmptyHeadings) {
  const std::vector<RouteOutput> routes{route("Out 3-4", Type::output), route("Out 1-2", Type::output),
                                        route("Bus 10", Type::bus), route("Bus 2", Type::bus), route("FX")};
  // The input has no routing folder, so no "Routing Folders" heading appears. A route without a
  // type is not dropped; it goes under the joint heading at the end.
  EXPECT_THAT(ids(entries(RoutePickerSubject::route, routes)),
              ElementsAre("heading:Outputs", "option:out:Out 1-2", "option:out:Out 3-4", "heading:Buses",
                          "option:bus:Bus 2", "option:bus:Bus 10", "heading:Buses & Outputs", "option:untyped:FX"));
  EXPECT_THAT(ids(entries(RoutePickerSubject::route, {route("Drums", Type::routingFolder)})),
              ElementsAre("heading:Routing Folders", "option:folder:Drums"));
  // Without routes there is not even a heading. The text that explains an empty list is added by
  // RoutePickerList, not here.
  EXPECT_TRUE(entries(RoutePickerSubject::route, {}).empty());
}

// These subjects are not sorted. The input Vox, Bass, Drums would come out as Bass, Drums, Vox if
// the route sorting were applied to it.
TEST(RoutePickerEntries, TemplateTracksAndPresetsKeepTheirOrderUnderOneHeading) {
  const std::vector<RouteOutput> tracks{route("Vox"), route("Bass"), route("Drums")};
  EXPECT_THAT(ids(entries(RoutePickerSubject::templateTrack, tracks)),
              ElementsAre("heading:Template Tracks", "option:untyped:Vox", "option:untyped:Bass", "option:untyped:Drums"));
  EXPECT_THAT(ids(entries(RoutePickerSubject::trackPreset, {route("Piano")})),
              ElementsAre("heading:Track Presets", "option:untyped:Piano"));
}

TEST(RoutePickerEntries, SortIsStableForNamesThatCleanAlike) {
  // "Bus 5 Inactive." and "Bus 5" clean to the same name: input order holds.
  const std::vector<RouteOutput> routes{route("Bus 5 Inactive.", Type::bus), route("Bus 5", Type::bus), route("bus 1", Type::bus)};
  // "bus 1" comes first although its lower-case "b" follows "B" in character order, so the sort
  // ignores case. The ids keep the raw names, which is what makes the two "Bus 5" rows tellable
  // apart here.
  EXPECT_THAT(ids(entries(RoutePickerSubject::route, routes)),
              ElementsAre("heading:Buses", "option:bus:bus 1", "option:bus:Bus 5 Inactive.", "option:bus:Bus 5"));
}

// Cleaning cuts the "Inactive." or "Active." marker out wherever it stands and tidies the spaces
// left round it; a name made of nothing else is shown empty but keeps its row.
TEST(RoutePickerList, ShowsCleanedNamesAndKeepsRawNamesInTheRows) {
  struct Case { const char* raw; const char* shown; };
  const Case cases[] = {
      {"Out 1-2 Inactive.", "Out 1-2"},
      {"Bus 3  Inactive.  Aux", "Bus 3 Aux"},
      {"Bus 4 INACTIVE.", "Bus 4 INACTIVE."},  // the marker is matched case-sensitively
      {"Active.", ""},
  };
  for (const auto& row : cases) {
    const RoutePickerList list{std::nullopt, {route(row.raw, Type::bus)}, {}, RoutePickerSubject::route, ""};
    const auto lines = list.lines();
    // The four lines are "None", the separator, the "Buses" heading and the one option, so index 3
    // is the route's row. Stopping here on another size keeps the indexing below within bounds.
    ASSERT_EQ(lines.size(), 4u) << row.raw;
    EXPECT_EQ(lines[3].title, row.shown) << row.raw;
    // The row must carry the raw name because the whole route is what a pick hands back; the
    // cleaned title would no longer equal the option.
    EXPECT_EQ(lines[3].route->name, row.raw);
  }
}

TEST(RoutePickerSearch, TrimsFoldsCaseAndKeepsAccentsSignificant) {
  const std::vector<RouteOutput> routes{route("Out 1-2", Type::output), route("Bus 1", Type::bus),
                                        route("Bus 12 Inactive.", Type::bus), route("Réverb"), route("Reverb")};
  struct Case { const char* query; std::vector<std::string> expected; };
  // Matching is by substring after trimming: "  bus 1 " becomes "bus 1", which is found in "Bus 1"
  // and also at the start of "Bus 12".
  const Case cases[] = {
      {"  out 1 ", {"Out 1-2"}},
      {"  bus 1 ", {"Bus 1", "Bus 12 Inactive."}},
      {"\tBUS 12\t", {"Bus 12 Inactive."}},
      {"é", {"Réverb"}},                        // "é" does not find a plain "e"
      {"inactive", {}},                          // the cleaned name is searched, not the raw one
      {"   ", names(routes)},                    // only spaces: everything
      {"", names(routes)},
  };
  for (const auto& row : cases) {
    // The filter returns the routes themselves in input order, raw names included. Grouping and
    // sorting happen later, when the entries are built.
    EXPECT_THAT(names(RouteDestinationPicker::filteredRoutes(routes, row.query)), ElementsAreArray(row.expected))
        << "query '" << row.query << "'";
  }
  EXPECT_TRUE(RouteDestinationPicker::filteredRoutes({}, "bus").empty());
}

TEST(RoutePickerList, SaysWhyThereIsNothingToPick) {
  // There is an option here, but the query removes it. That must read differently from a list that
  // had nothing to offer in the first place.
  const RoutePickerList noMatch{std::nullopt, {route("Bus 1", Type::bus)}, {}, RoutePickerSubject::route, "zzz"};
  EXPECT_THAT(titles(noMatch.lines()), ElementsAre("None", "", "No matches"));
  struct Case { RoutePickerSubject subject; const char* text; };
  for (const auto& row : {Case{RoutePickerSubject::route, "No outputs or buses available"},
                          Case{RoutePickerSubject::templateTrack, "No audio tracks in the template"},
                          Case{RoutePickerSubject::trackPreset, "No Track Presets in the folder"}}) {
    // With no options the subject's own text wins over "No matches", even though a query is set.
    // The selected "Bus 1" does not add a row for itself either.
    const RoutePickerList empty{route("Bus 1"), {}, {}, row.subject, "anything"};
    EXPECT_THAT(titles(empty.lines()), ElementsAre("None", "", row.text));
  }
}

// The cases fix an order of precedence for a routing row: loading first, then no options at all,
// then a query without a match, then the grouped routes.
TEST(RoutePickerList, ARoutingRowOffersNoneOnlyWhenThereAreRoutesToPick) {
  using P = RoutePickerList::Presentation;
  const std::vector<RouteOutput> options{route("Bus 1", Type::bus), route("Out 1-2", Type::output)};
  struct Case { std::vector<RouteOutput> options; bool loading; const char* query; std::vector<std::string> expected; };
  for (const auto& row : {
           Case{options, true, "", {"Loading routes…"}},         // loading wins over the routes it replaces
           Case{{}, true, "", {"Loading routes…"}},
           Case{{}, false, "bus", {"No routes available"}},       // nothing to pick: no "None" either
           Case{options, false, "zzz", {"None", "", "No matches"}},  // "None" stays whatever the query
           Case{options, false, "bus", {"None", "", "Buses", "Bus 1"}},
       }) {
    // Only the last two arguments differ from the lists above: the presentation and the loading
    // flag. The selection stays "Bus 1" throughout and changes none of the titles, not even when
    // the query hides it.
    const RoutePickerList list{route("Bus 1", Type::bus), row.options, {}, RoutePickerSubject::route, row.query,
                               P::routingRow, row.loading};
    EXPECT_THAT(titles(list.lines()), ElementsAreArray(row.expected)) << row.query << " loading " << row.loading;
  }
  // A destination field ignores the loading flag and always offers "None".
  const RoutePickerList field{std::nullopt, {}, {}, RoutePickerSubject::route, "", P::destinationField, true};
  // The same empty options and loading flag give "Loading routes…" in a routing row; here the
  // presentation alone decides that "None" and the subject's text appear.
  EXPECT_THAT(titles(field.lines()), ElementsAre("None", "", "No outputs or buses available"));
}

TEST(RoutePickerList, ChecksByRawNameAndTypeAndTagsByLowerCasedCleanedName) {
  // Neither near match equals the selection "Bus 1" of type bus: the first option has the name but
  // no type, the second has the type but the raw name "Bus 1 Active.".
  const std::vector<RouteOutput> options{route("Bus 1"), route("Bus 1 Active.", Type::bus), route("AUX 1 Inactive.", Type::bus)};
  // The tag's key is the cleaned name in lower case: "AUX 1 Inactive." is cleaned to "AUX 1" and
  // looked up as "aux 1".
  const RoutePickerList list{route("Bus 1", Type::bus), options, {{"aux 1", "Aux"}}, RoutePickerSubject::route, ""};
  const auto lines = list.lines();
  // The loop covers the "None" row too. A selection that is not among the options ticks nothing at
  // all; it does not fall back to "None".
  for (const auto& line : lines) EXPECT_FALSE(line.checked) << line.id;  // shown as Bus 1, but not equal
  const auto aux = std::find_if(lines.begin(), lines.end(), [](const auto& line) { return line.title == "AUX 1"; });
  // The iterator is dereferenced next, so the test has to stop here when the row was not found.
  ASSERT_NE(aux, lines.end());
  EXPECT_EQ(aux->tag, "Aux");

  const RoutePickerList none{std::nullopt, options, {}, RoutePickerSubject::route, ""};
  EXPECT_TRUE(none.lines().front().checked);
  const RoutePickerList chosen{route("Bus 1"), options, {}, RoutePickerSubject::route, ""};
  const auto chosenLines = chosen.lines();
  EXPECT_FALSE(chosenLines.front().checked);
  // Exactly one tick: the untyped "Bus 1" is equal to the selection, while "Bus 1 Active." looks
  // the same in the list but differs in raw name and type.
  EXPECT_EQ(std::count_if(chosenLines.begin(), chosenLines.end(), [](const auto& line) { return line.checked; }), 1);
}

// The field's value uses the same cleaning and the same tag lookup as the rows, so a chosen route
// reads alike in the field and in the list.
TEST(RouteDestinationPickerValue, ReadsNoneOrTheCleanedValueWithItsTag) {
  RouteDestinationPicker picker{std::nullopt, {}, {{"bus 3", "Main"}}, RoutePickerSubject::route};
  EXPECT_EQ(picker.valueTitle(), "None");
  EXPECT_FALSE(picker.valueTag());
  picker.selection = route("Bus 3 Inactive.", Type::bus);  // not among the options: still shown
  EXPECT_EQ(picker.valueTitle(), "Bus 3");
  EXPECT_EQ(picker.valueTag(), "Main");
}

// Two pickers that compare equal show the same thing. The mapped output is no part of what is
// shown, so a change of it alone must not count as a difference.
TEST(RouteDestinationPickerValue, ComparesValuesOptionsTagsAndSubjectButNotMappedOutputs) {
  const RouteDestinationPicker base{RouteOutput{"Bus 1", Type::bus, "Out 1-2"}, {route("Bus 1", Type::bus)}, {}, RoutePickerSubject::route};
  RouteDestinationPicker mapped = base;
  mapped.selection->mappedOutput = "Out 3-4";
  EXPECT_EQ(base, mapped);
  // Each case starts from a fresh copy of the base, so that one changed member alone has to
  // account for the inequality.
  RouteDestinationPicker changed = base;
  changed.options.push_back(route("Bus 2", Type::bus));
  EXPECT_NE(base, changed);
  changed = base;
  changed.optionTags["bus 1"] = "x";
  EXPECT_NE(base, changed);
  changed = base;
  changed.subject = RoutePickerSubject::trackPreset;
  EXPECT_NE(base, changed);
}

TEST(RoutingFolderPickerRules, TogglingFollowsTheOfferAndKeepsStaleNamesLast) {
  const std::vector<std::string> abc{"A", "B", "C"};
  // C is ticked before A, yet the result is A, C: the selection is rebuilt in the order of the
  // offered names, not in the order of the clicks.
  auto selection = RoutingFolderPicker::toggling("C", {}, abc);
  selection = RoutingFolderPicker::toggling("A", selection, abc);
  EXPECT_THAT(selection, ElementsAre("A", "C"));
  EXPECT_EQ(RoutingFolderPicker::title(selection), "2 folders");
  // X is selected but no longer offered. It is kept, not dropped, and moves behind the offered
  // names although it stood first in the selection.
  EXPECT_THAT(RoutingFolderPicker::toggling("B", {"X", "A"}, abc), ElementsAre("A", "B", "X"));
  EXPECT_THAT(RoutingFolderPicker::toggling("A", {"A"}, abc), ElementsAre());
  // The title has three forms: a prompt for no folder, the name itself for one, and a count from
  // two on.
  EXPECT_EQ(RoutingFolderPicker::title({}), "Select folders");
  EXPECT_EQ(RoutingFolderPicker::title({"Drums"}), "Drums");
}

TEST(RoutingFolderPickerRules, SearchTrimsSpacesAndIgnoresCase) {
  const std::vector<std::string> options{"DRUMS", "Bass", "Room Drums"};
  // The match may lie anywhere in the name, and the results keep the offer's order and spelling. A
  // query of spaces alone trims to nothing and so filters nothing.
  EXPECT_THAT(RoutingFolderPicker::filtered(options, " drum "), ElementsAre("DRUMS", "Room Drums"));
  EXPECT_THAT(RoutingFolderPicker::filtered(options, "   "), ElementsAreArray(options));
  EXPECT_TRUE(RoutingFolderPicker::filtered(options, "keys").empty());
}

TEST(NamedItemPickers, TagAuxAndVcaTracksAndPresetFolders) {
  using Kind = TemplateTrackKind;
  const std::vector<ProToolsTemplateContent::TemplateTrack> tracks{
      {"Bass", 0, std::nullopt, Kind::audio}, {"FX Return", 0, std::nullopt, Kind::aux},
      {"Drums VCA", 0, std::nullopt, Kind::vca}, {"fx return", 0, std::nullopt, Kind::audio}};
  // Audio tracks get no tag. The keys are lower-cased, so "FX Return" and the audio track "fx
  // return" share one key, and the audio track, though it comes later, does not remove the "Aux"
  // entry.
  EXPECT_EQ(TemplateTrackPicker::tags(tracks), (RouteOptionTags{{"fx return", "Aux"}, {"drums vca", "VCA"}}));
  const TemplateTrackPicker picker{tracks, ""};
  // Names that differ only in case stay separate options, and the template's order is kept.
  EXPECT_THAT(names(picker.picker().options), ElementsAre("Bass", "FX Return", "Drums VCA", "fx return"));
  EXPECT_EQ(picker.picker().subject, RoutePickerSubject::templateTrack);

  const std::vector<ProToolsTrackPreset> presets{{"Piano", "Keys"}, {"Strings", std::nullopt}};
  // A preset outside any folder gets no entry, rather than one with an empty tag.
  EXPECT_EQ(TrackPresetPicker::tags(presets), (RouteOptionTags{{"piano", "Keys"}}));
}

// The choice is stored as plain text, so it is turned into a route for display and back into text
// when picked. A text that no offered name matches reads as no choice.
TEST(NamedItemPickers, ChoiceIsTextShownWhenSomeNameMatchesIgnoringCase) {
  const std::vector<std::string> offered{"Lead Vox", ""};
  EXPECT_FALSE(NamedItemChoice::route("", offered));  // empty reads "None" even beside an empty name
  EXPECT_FALSE(NamedItemChoice::route("Gone", offered));
  const auto chosen = NamedItemChoice::route("lead vox", offered);
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->name, "lead vox");  // its own case, so no row of the list is ticked
  EXPECT_FALSE(chosen->type);
  // "None" and the empty text stand for each other in both directions: no route is stored as "",
  // and "" gives no route.
  EXPECT_EQ(NamedItemChoice::storedText(std::nullopt), "");
  EXPECT_EQ(NamedItemChoice::storedText(route("Lead Vox")), "Lead Vox");
}

TEST(RoutingToolbar, SelectAllTitleComparesWithTheCurrentTracks) {
  const std::vector<std::string> tracks{"t1", "t2", "t3"};
  struct Case { std::set<std::string> selection; std::string_view title; };
  // The title turns to "Deselect All" only when each current track is selected. Comparing the
  // sizes would fail on {"t1", "t2", "gone"}, which also has three members.
  const Case cases[] = {
      {{}, "Select All"},
      {{"t1", "t2"}, "Select All"},
      {{"t1", "t2", "t3"}, "Deselect All"},
      {{"t1", "t2", "gone"}, "Select All"},  // a removed track's id does not stand in for t3
      {{"t1", "t2", "t3", "gone"}, "Deselect All"},
  };
  for (const auto& row : cases) EXPECT_EQ(RoutingToolbarRules::selectAllTitle(tracks, row.selection), row.title);
  EXPECT_EQ(RoutingToolbarRules::selectAllTitle({}, {}), "Select All");
  // A partial selection is completed, not cleared, and the result is built from the current
  // tracks, so the id "gone" drops out.
  EXPECT_THAT(RoutingToolbarRules::toggledSelection(tracks, {"t1", "gone"}), ElementsAre("t1", "t2", "t3"));
  // With every track already selected the toggle empties the selection, in step with the "Deselect
  // All" title.
  EXPECT_TRUE(RoutingToolbarRules::toggledSelection(tracks, {"t1", "t2", "t3"}).empty());
}

TEST(RoutingToolbar, AssignBusMenuOrderEnabledStateAndHelp) {
  // The menu uses the list's order: case is ignored and numbers count as numbers, so "bus 2" comes
  // before "Bus 10".
  EXPECT_THAT(names(RoutingToolbarRules::assignBusItems({route("Bus 10", Type::bus), route("bus 2", Type::bus),
                                                         route("Bus 3", Type::bus)})),
              ElementsAre("bus 2", "Bus 3", "Bus 10"));
  // Both counts have to be above zero; either one at zero disables the menu.
  EXPECT_FALSE(RoutingToolbarRules::assignBusEnabled(0, 3));
  EXPECT_FALSE(RoutingToolbarRules::assignBusEnabled(2, 0));
  EXPECT_TRUE(RoutingToolbarRules::assignBusEnabled(2, 3));
  // The reading text appears only while discovery runs and the count is still zero. Once something
  // can be offered, the normal help returns even if discovery goes on.
  EXPECT_EQ(RoutingToolbarRules::assignBusHelp(0, true), "Reading routing from Pro Tools…");
  EXPECT_EQ(RoutingToolbarRules::assignBusHelp(2, true), "Assign one bus to every selected track");
  EXPECT_EQ(RoutingToolbarRules::assignBusHelp(0, false), "Assign one bus to every selected track");
  EXPECT_EQ(RoutingToolbarRules::counterText(3), "3 selected");
}

}  // namespace
}  // namespace orvin2
