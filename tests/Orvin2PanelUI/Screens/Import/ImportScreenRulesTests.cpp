// The import screens' rules without a window: the sample-rate and route-substitution notices, the
// spot position entry's digit boxes, the routing column's words and a routing row's notes and clicks.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "Orvin2PanelUI/Screens/Import/RoutingListTexts.h"
#include "Orvin2PanelUI/Screens/Import/RoutingRowRules.h"
#include "Orvin2PanelUI/Screens/Import/SessionSettingsNotices.h"
#include "Orvin2PanelUI/Screens/Import/SpotPositionFieldRules.h"
#include "Orvin2PanelUI/Screens/Import/ZoomPanelRules.h"

namespace orvin2 {
namespace {

using Notices = SessionSettingsNotices;
using Spot = SpotPositionFieldRules;
using Op = Notices::Operation;

// Calls the rule functions directly with plain values and compares the text, number or enum they
// return; no test leaves state behind for another. Rules with many edges are checked from a local
// table of inputs and expected results, most of which print the input when a row fails. Some rules
// build on each other: countedSampleRate() turns a fractional clip rate into whole hertz before
// kilohertz() writes it, and commitDraft() takes a box's limits from digits().
TEST(SessionSettingsNotices, WritesRatesAsKilohertz) {
  struct Case { double clipRate; const char* text; };
  for (const auto& row : {Case{48000, "48 kHz"}, Case{44100, "44.1 kHz"}, Case{88200, "88.2 kHz"},
                          Case{44099.5, "44.1 kHz"},   // rounds half away from zero to 44100
                          Case{47999.4, "48.0 kHz"},   // 47999 Hz: not a whole number of kilohertz
                          Case{192000, "192 kHz"}}) {
    // The rate becomes whole hertz first. A multiple of 1000 is then written without decimals and
    // anything else with one, so 44100 gives "44.1" while 47999 rounds up to "48.0" and keeps its
    // decimal.
    EXPECT_EQ(Notices::kilohertz(Notices::countedSampleRate(row.clipRate)), row.text) << row.clipRate;
  }
  // The vector type is spelled out to pick the list form. An empty list gives an empty text, and
  // "and" stands only before the last rate, with commas between earlier ones.
  EXPECT_EQ(Notices::kilohertz(std::vector<std::int64_t>{}), "");
  EXPECT_EQ(Notices::kilohertz(std::vector<std::int64_t>{96000}), "96 kHz");
  EXPECT_EQ(Notices::kilohertz(std::vector<std::int64_t>{44100, 96000}), "44.1 kHz and 96 kHz");
  EXPECT_EQ(Notices::kilohertz(std::vector<std::int64_t>{44100, 88200, 96000}), "44.1 kHz, 88.2 kHz and 96 kHz");
}

TEST(SessionSettingsNotices, SaysWhatPlaysWrongOrWhatIsConverted) {
  // File count and rate list are separate facts: here two files share one rate.
  const Notices::RateFacts two{
      .sessionSampleRate = 48000, .divergentRates = {44100}, .divergentFileCount = 2, .operation = Op::copy};
  EXPECT_EQ(Notices::hazardMessage(two),
            "2 files are 44.1 kHz; this session is 48 kHz. Import Audio is set to Copy — Pro Tools will bring them "
            "in as-is and they will play back at the wrong speed and pitch. Switch to Copy & Convert.");
  EXPECT_TRUE(Notices::warnsOf(two));
  // One file with two rates shows that "file is" or "files are" follows the file count, not the
  // number of rates.
  const Notices::RateFacts one{
      .sessionSampleRate = 44100, .divergentRates = {48000, 96000}, .divergentFileCount = 1, .operation = Op::add};
  EXPECT_THAT(Notices::hazardMessage(one),
              testing::StartsWith("1 file is 48 kHz and 96 kHz; this session is 44.1 kHz. Import Audio is set to "
                                  "Add without copying — "));
  // Only the wording for the operation matters here, so the rest of the sentence is left
  // unchecked.
  EXPECT_THAT(Notices::hazardMessage(
                  {.sessionSampleRate = 48000, .divergentRates = {44100}, .divergentFileCount = 3, .operation = Op::default_}),
              testing::HasSubstr("set to Pro Tools’ default —"));

  // Rates like those in the first case, but converting removes the hazard: no warning, and the
  // conversion message applies instead.
  const Notices::RateFacts converting{
      .sessionSampleRate = 48000, .divergentRates = {44100}, .divergentFileCount = 3, .operation = Op::convert};
  EXPECT_FALSE(Notices::warnsOf(converting));
  // The "~1 s per file" part is fixed text and is not multiplied by the count of 3.
  EXPECT_EQ(Notices::conversionMessage(converting), "3 files will be converted to 48 kHz on import (~1 s per file).");
  EXPECT_EQ(Notices::conversionMessage(
                {.sessionSampleRate = 44100, .divergentRates = {48000}, .divergentFileCount = 1, .operation = Op::convert}),
            "1 file will be converted to 44.1 kHz on import (~1 s per file).");
}

TEST(SessionSettingsNotices, NamesTheFirstSubstitutedRoute) {
  // The trailing "Inactive." belongs to the stored route name and must not reach the user, who
  // reads just “Main”.
  const RouteOutput main{"Main Inactive.", RouteOutputType::output, std::nullopt};
  // The count picks the form: 0 gives no message, 1 names the missing route, and 3 gives only the
  // number and leaves "Drum Bus" out.
  EXPECT_EQ(Notices::prefillFallbackMessage(0, "Drum Bus", main), "");
  EXPECT_EQ(Notices::prefillFallbackMessage(1, "Drum Bus", main),
            "“Drum Bus” isn’t available in this session. Those tracks are routed to “Main” instead.");
  EXPECT_EQ(Notices::prefillFallbackMessage(3, "Drum Bus", main),
            "3 routes aren’t available in this session. Those tracks are routed to “Main” instead.");
}

TEST(SpotPositionFieldRules, WritesClampedValuesInEitherFormat) {
  struct Case { bool barsBeats; Spot::Values values; std::int64_t beatsPerBar; const char* text; };
  // Each box is clamped on its own, with nothing carried over: 75 seconds becomes 59, not 1:15. In
  // the third row 1200 becomes 999, -3 becomes 0 and 5000 becomes 999.
  for (const auto& row : {
           Case{false, {2, 0, 0}, 4, "2:00.000"},
           Case{false, {0, 75, 0}, 4, "0:59.000"},      // 75 typed into the seconds box
           Case{false, {1200, -3, 5000}, 4, "999:00.999"},
           Case{true, {3, 2, 120}, 4, "3|2|120"},
           Case{true, {0, 7, 500}, 3, "1|3|479"},       // bar 0 → 1, beat 7 in 3/x → 3, tick → 479
           Case{true, {5, 2, 0}, 0, "5|1|000"},         // a metre without beats counts as one beat
       }) {
    EXPECT_EQ(Spot::written(row.barsBeats, row.values, row.beatsPerBar), row.text);
  }
  // An unreadable text falls back to the start of the session in its own format: times count from
  // 0, but bars and beats count from 1.
  EXPECT_EQ(Spot::unreadableValues(false), (Spot::Values{0, 0, 0}));
  EXPECT_EQ(Spot::unreadableValues(true), (Spot::Values{1, 1, 0}));
  // The boxes carry their own widths of 1, 2 and 3 digits, so padding 0, 5 and 7 gives "0", "05"
  // and "007".
  const auto boxes = Spot::digits(false, 4);
  EXPECT_EQ(Spot::padded(0, boxes[0].digits) + ":" + Spot::padded(5, boxes[1].digits) + "." +
                Spot::padded(7, boxes[2].digits),
            "0:05.007");
  // The beat box's upper limit follows the metre, so it has to be asked for again when the beats
  // per bar change.
  EXPECT_EQ(Spot::digits(true, 6)[1].max, 6);
}

TEST(SpotPositionFieldRules, TakesADraftOverOnlyWhenItReadsAsANumber) {
  // Box 1 of the time format is the seconds, with an upper limit of 59; that is why a draft of 75
  // commits as 59.
  const Spot::Digit seconds = Spot::digits(false, 4)[1];
  struct Case { const char* draft; std::int64_t current; std::optional<std::string> cleaned; std::optional<std::int64_t> value; };
  for (const auto& row : {
           Case{"75", 0, std::nullopt, 59},
           Case{"05", 5, std::nullopt, std::nullopt},              // the value it already holds: no change
           Case{"1a2", 0, "12", std::nullopt},                      // letters are dropped first
           Case{"12", 0, std::nullopt, 12},                         // ...and the cleaned draft then commits
           Case{"", 7, std::nullopt, std::nullopt},
           Case{"٣", 0, std::nullopt, std::nullopt},                // a number, but not an ASCII decimal
           Case{"½", 0, std::nullopt, std::nullopt},
           Case{"99999999999999999999999", 0, std::nullopt, std::nullopt},  // beyond 64 bits
       }) {
    // The outcome has two optional parts, and no row sets both: a cleaned draft to put back in the
    // box, or a value to store. With neither, the current value stays, as for the empty draft over
    // 7.
    const auto outcome = Spot::commitDraft(row.draft, seconds, row.current);
    EXPECT_EQ(outcome.cleanedDraft, row.cleaned) << row.draft;
    EXPECT_EQ(outcome.value, row.value) << row.draft;
  }
  // The current value is 4, so the clamped 1 is a real change and is returned; a draft equal to
  // the current value would return nothing.
  EXPECT_EQ(Spot::commitDraft("0", Spot::digits(true, 4)[0], 4).value, 1);  // bar 0 clamps to 1
}

TEST(RoutingListTexts, CountTracksByWhatTheRowsPick) {
  using Kind = ImportDestinationKind;
  EXPECT_EQ(RoutingListTexts::statusLine(Kind::output, 3, 12), "3 of 12 still without a output.");
  EXPECT_EQ(RoutingListTexts::statusLine(Kind::output, 0, 12), "Every track has its output.");
  EXPECT_EQ(RoutingListTexts::statusLine(Kind::trackPreset, 1, 2), "1 of 2 still without a track preset.");
  for (Kind kind : {Kind::output, Kind::templateTrack, Kind::trackPreset}) {
    // With no tracks at all the line stays empty, rather than claiming that every track has its
    // output.
    EXPECT_EQ(RoutingListTexts::statusLine(kind, 0, 0), "");
  }
  EXPECT_EQ(RoutingListTexts::words(Kind::templateTrack).title, "Match Tracks");
  EXPECT_EQ(RoutingListTexts::presetSummary(1, "Presets"), "1 Track Preset in Presets");
  EXPECT_EQ(RoutingListTexts::presetSummary(4, "Presets"), "4 Track Presets in Presets");
  EXPECT_EQ(RoutingListTexts::presetSummary(0, "Presets"), "No Track Presets found in Presets");
  EXPECT_EQ(RoutingListTexts::templateSummary(0), "No audio tracks in the template to duplicate from");
  EXPECT_EQ(RoutingListTexts::templateSummary(1), "1 audio track in the template");
  // Only the palette style passes the category's own colour through, including its alpha of 0x80;
  // the other two styles return a fixed grey or blue whatever colour is given.
  EXPECT_EQ(RoutingListTexts::categoryColor(ColourStyle::none, 0xFFFF0000u), 0xFF2A2A2Au);
  EXPECT_EQ(RoutingListTexts::categoryColor(ColourStyle::monochrome, 0xFFFF0000u), 0xFF11225Fu);
  EXPECT_EQ(RoutingListTexts::categoryColor(ColourStyle::colorPalette, 0x80FF0000u), 0x80FF0000u);
  // Same substitution as the notice for the whole session, but worded for one track; the "Active."
  // ending is dropped from the name here too.
  EXPECT_EQ(RoutingListTexts::substitutionHelp("Drum Bus", {"Main Active.", RouteOutputType::output, std::nullopt}),
            "“Drum Bus” isn’t available in this session. This track is routed to “Main” instead.");
}

TEST(RoutingRowRules, StereoNoteShowsOnlyForAVerdictWithAConversion) {
  using A = StereoContentAction;
  using V = FakeToMono;
  // `note` is what the row ends up showing, so it is empty where the note is hidden.
  struct Case { V verdict; A action; const char* note; const char* help; };
  for (const auto& row : {
           Case{V::fakeStereo, A::monoSum, "→ Mono (L+R)", "Stereo file detected as mono content — Convert (Mono Sum)"},
           Case{V::hardPannedLeft, A::monoLeft, "→ Mono (L)", "Stereo file detected as hard-panned — Convert (Mono Left)"},
           Case{V::hardPannedRight, A::splitStereo, "→ Split", "Stereo file detected as hard-panned — Convert (Split Stereo)"},
           Case{V::none, A::monoSum, "", ""},
           Case{V::fakeStereo, A::noConversion, "", ""},
       }) {
    // The note needs both a verdict and an action that converts; either one alone hides it.
    // stereoNote() is asked only when the note is shown, while stereoNoteHelp() is called for
    // every row and must return an empty text itself.
    const bool shown = RoutingRowRules::showsStereoNote(row.verdict, row.action);
    EXPECT_EQ(shown ? std::string(RoutingRowRules::stereoNote(row.action)) : std::string(), row.note);
    // The verdict picks the first half of the help and the action the second, so a file panned
    // hard right can still read "Convert (Split Stereo)".
    EXPECT_EQ(RoutingRowRules::stereoNoteHelp(row.verdict, row.action), row.help);
  }
}

TEST(RoutingRowRules, ReadsClicksAndFillsTheRow) {
  using C = RoutingRowRules::Click;
  EXPECT_EQ(RoutingRowRules::click(false, false), C::replace);
  EXPECT_EQ(RoutingRowRules::click(false, true), C::toggle);
  EXPECT_EQ(RoutingRowRules::click(true, false), C::range);
  EXPECT_EQ(RoutingRowRules::click(true, true), C::range);  // shift is read first
  using F = RoutingRowRules::Fill;
  // Selection and hover are combined into one fill, so a selected row still changes under the
  // pointer.
  EXPECT_EQ(RoutingRowRules::fill(true, true), F::selectedHovered);
  EXPECT_EQ(RoutingRowRules::fill(true, false), F::selected);
  EXPECT_EQ(RoutingRowRules::fill(false, true), F::hovered);
  EXPECT_EQ(RoutingRowRules::fill(false, false), F::clear);
  EXPECT_EQ(RoutingRowRules::dotRgb(0x00FF8040u), 0xFF8040u);  // a transparent alpha still draws the colour
  // A track without a route gets "None" as its title, while the help text tells the user what to
  // pick.
  EXPECT_EQ(RoutingRowRules::routeTitle(std::nullopt), "None");
  EXPECT_EQ(RoutingRowRules::routeHelp(std::nullopt), "Pick an output or bus for this track");
  EXPECT_EQ(RoutingRowRules::routeTitle(RouteOutput{"Bus 1 Inactive.", RouteOutputType::bus, std::nullopt}), "Bus 1");
}

TEST(ZoomPanelRules, TheVerticalZoomTicksOnceAtEachArrivalAtNaturalSize) {
  // `ticks` is the number expected for one step of the zoom from `from` to `to`.
  struct Case { double from; double to; int ticks; };
  for (const auto& row : {
           Case{0.8, 1.2, 1},   // dragged across 1.0
           Case{1.2, 0.9, 1},
           Case{0.9, 1.0, 1},   // landing on 1.0 from below...
           Case{1.1, 1.0, 1},   // ...or from above
           Case{1.0, 1.1, 0},   // leaving it does not
           Case{1.0, 0.9, 0},
           Case{1.5, 1.8, 0},
           Case{3.5, 4.0, 1},   // the upper end
           Case{0.9, 0.5, 1},   // the lower end
           Case{0.5, 0.5, 0},
       }) {
    // The limits are 0.5 and 4, and a tick marks reaching either of them or reaching or crossing
    // 1.0. Leaving 1.0 must give 0, or a drag in small steps would tick twice: 0.9 to 1.0 gives 1
    // and 1.0 to 1.1 gives 0, the same total as one jump across.
    EXPECT_EQ(ZoomPanelRules::verticalTicks(0.5, 4, row.from, row.to), row.ticks) << row.from << " → " << row.to;
  }
  // Going from 700 to 750 arrives at the upper limit, which ticks here as it does for the vertical
  // zoom.
  EXPECT_EQ(ZoomPanelRules::horizontalTicks(2, 750, 700, 750), 1);
  EXPECT_EQ(ZoomPanelRules::horizontalTicks(2, 750, 0.9, 1.2), 0);  // only the vertical zoom knows 1.0
}

}  // namespace
}  // namespace orvin2
