// Track > Duplicate… with its "Duplicate Tracks" dialog, Track > Change Track Width with its
// confirmation, and the busy windows after them, driven by hand as the helper drives them; each
// switch once.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "UiHarness.h"

namespace standin::ui::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using varda::protools::PTSLSelectionMode;

// The order is part of the contract: the first test pairs these names by index with the ticks the
// dialog opens with, so moving a name here breaks it.
const std::vector<std::string> kCheckboxes{"Active Playlist", "Alternate Playlists", "Automation", "Inserts",
                                           "Sends", "Markers", "Group assignments",
                                           "Insert after last selected track"};

// Six tracks in a fixed order. "Vox.dup1" is an ordinary track that occupies the first copy
// number, so copies of Vox have to start at "Vox.dup2", while copies of Bass, Kick and Gtr start
// at 1.
class DuplicateTest : public UiTest {
 protected:
  // The session has to be started before its clips can be added. Vox carries an output and a
  // colour, and Kick a parent folder, because the copy test compares these fields between copy and
  // original.
  void SetUp() override {
    auto vox = track("Vox", "TT_Audio", "TF_Stereo");
    vox.output = "Bus 1-2";
    vox.colorIndex = 5;
    vox.color = 0xFF112233;
    auto drums = track("Drums", "TT_BasicFolder");
    auto kick = track("Kick");
    kick.parent = "Drums";
    start({vox, track("Vox.dup1"), track("Bass"), drums, kick, track("Gtr")});
    standIn->editSession([](SessionDocument& s) {
      // Starts at 100 while the clip on Bass states no start, so the listings read "[v@100]" and
      // "[b@0]" and a copy that lost its clip's position would show.
      s.clips.push_back(StandInClip{.id = "v", .name = "v", .fileId = "f", .track = "Vox", .start = 100, .sourceEnd = 50});
      s.clips.push_back(StandInClip{.id = "b", .name = "b", .fileId = "f", .track = "Bass", .sourceEnd = 70});
    });
  }

  // Replace mode drops the earlier selection, so a test can select again without inheriting tracks
  // from its previous step.
  void select(const std::vector<std::string>& names) { client->selectTracksByName(names, PTSLSelectionMode::replace); }

  // Opens the dialog through the menu and waits out its delay.
  Element openDialog() {
    // Uses EXPECT because the fatal ASSERT macros return without a value and do not compile in a
    // function that returns an Element.
    EXPECT_EQ(pressMenu({"Track", "Duplicate\u2026"}), AxError::success);
    // Matches the opening delay the first test pins down. A test that sets duplicateOpenDelayMs to
    // something longer has to press the menu and advance the clock itself.
    clock.advance(300ms);
    const auto dialog = window("Duplicate Tracks");
    EXPECT_TRUE(dialog);
    return *dialog;
  }
  std::optional<Element> countField(const Element& dialog) { return find(dialog, 6, "AXTextField"); }
  std::optional<Element> checkbox(const Element& dialog, const std::string& name) {
    return find(dialog, 6, "AXCheckBox", name);
  }
  // Looks at direct children in their on-screen child order, so the result checks order as well as
  // ticks. A box whose AXValue cannot be read comes back as -1, which matches neither ticked (1)
  // nor unticked (0).
  std::vector<std::pair<std::string, double>> checkboxes(const Element& dialog) {
    std::vector<std::pair<std::string, double>> result;
    for (const auto& child : children(dialog)) {
      if (role(child) == "AXCheckBox") result.emplace_back(*title(child), number(child, "AXValue").value_or(-1));
    }
    return result;
  }
  // A failed ASSERT here ends this helper and not the calling test, which carries on with its own
  // checks.
  void pressOk(const Element& dialog) {
    ASSERT_EQ(ax->perform(*find(dialog, 3, "AXButton", "OK"), "AXPress"), AxError::success);
  }
  // Names, with " [clip]" for each clip a track holds.
  std::vector<std::string> tracksWithClips() {
    // Works on a copy of the document taken after the action under test. Clips are matched to
    // tracks by name, so a copied clip shows up only if it names the copy as its track.
    const auto session = *standIn->session();
    std::vector<std::string> out;
    for (const auto& t : session.tracks) {
      std::string entry = t.name;
      for (const auto& c : session.clips) {
        if (c.track == t.name) entry += " [" + c.name + "@" + std::to_string(c.start) + "]";
      }
      out.push_back(entry);
    }
    return out;
  }
};

TEST_F(DuplicateTest, TheDialogShowsItsControlsAfterItsDelay) {
  // Nothing has been selected yet, and the menu item is disabled in that state.
  EXPECT_EQ(ax->copy(*menuItem({"Track", "Duplicate\u2026"}), "AXEnabled")->asBool(), false);
  select({"Vox"});
  ASSERT_EQ(pressMenu({"Track", "Duplicate\u2026"}), AxError::success);
  // 299 ms and then 1 ms more pin the default delay to exactly 300 ms: not shown just before,
  // shown at the boundary.
  clock.advance(299ms);
  EXPECT_FALSE(window("Duplicate Tracks"));
  clock.advance(1ms);
  const auto dialog = window("Duplicate Tracks");
  ASSERT_TRUE(dialog);
  EXPECT_EQ(text(*dialog, "AXSubrole"), "AXDialog");
  // The count is text, not a number, which is why the tests write it with fromString as well.
  EXPECT_EQ(text(*countField(*dialog), "AXValue"), "1");
  EXPECT_EQ(ax->isSettable(*countField(*dialog), "AXValue").valueOr(false), true);
  // Compares all eight boxes in order. The first and the last start ticked and the six between
  // them do not, so a case that wants neither clips nor grouped placement has to untick both.
  EXPECT_THAT(checkboxes(*dialog),
              ElementsAre(std::pair{kCheckboxes[0], 1.0}, std::pair{kCheckboxes[1], 0.0}, std::pair{kCheckboxes[2], 0.0},
                          std::pair{kCheckboxes[3], 0.0}, std::pair{kCheckboxes[4], 0.0}, std::pair{kCheckboxes[5], 0.0},
                          std::pair{kCheckboxes[6], 0.0}, std::pair{kCheckboxes[7], 1.0}));
  EXPECT_EQ(title(*element(*dialog, "AXDefaultButton")), "OK");
  EXPECT_EQ(title(*element(*dialog, "AXCancelButton")), "Cancel");
  // Cancel makes nothing.
  ASSERT_EQ(ax->perform(*element(*dialog, "AXCancelButton"), "AXPress"), AxError::success);
  EXPECT_FALSE(window("Duplicate Tracks"));
  // Still the six tracks of the fixture.
  EXPECT_EQ(trackNames().size(), 6u);
}

TEST_F(DuplicateTest, OkMakesTheCopiesTheDialogAsks) {
  // In the first case Bass is the last selected track, so all four copies land behind it, grouped
  // by original: Vox.dup2 and Vox.dup3, as dup1 is taken, then Bass.dup1 and Bass.dup2. In the
  // second, each copy sits directly behind its own original, so Vox.dup2 comes before the older
  // Vox.dup1.
  const struct {
    const char* what;
    std::vector<std::string> originals;
    std::string count;
    // Boxes to press once. A press toggles, so a name belongs here only if its box starts ticked.
    std::vector<std::string> untick;
    std::vector<std::string> expected;
  } cases[] = {
      {"after the last selected track, with their clips, first free numbers",
       {"Vox", "Bass"},
       "2",
       {},
       {"Vox [v@100]", "Vox.dup1", "Bass [b@0]", "Vox.dup2 [v@100]", "Vox.dup3 [v@100]", "Bass.dup1 [b@0]",
        "Bass.dup2 [b@0]", "Drums", "Kick", "Gtr"}},
      {"after each original, without clips",
       {"Vox", "Bass"},
       "1",
       {"Active Playlist", "Insert after last selected track"},
       {"Vox [v@100]", "Vox.dup2", "Vox.dup1", "Bass [b@0]", "Bass.dup1", "Drums", "Kick", "Gtr"}},
      {"a folder member's copy", {"Kick"}, "1", {}, {"Vox [v@100]", "Vox.dup1", "Bass [b@0]", "Drums", "Kick", "Kick.dup1", "Gtr"}},
  };
  // Taken by value before the first case, so later edits do not reach it. It serves both to
  // restore the session and as the record of the originals.
  const auto fixture = *standIn->session();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this the first case's copies would still hold their numbers and the second would get
    // Vox.dup4 instead of Vox.dup2. Restoring the tracks also clears the selection those copies
    // had.
    standIn->editSession([&](SessionDocument& s) {
      s.tracks = fixture.tracks;
      s.clips = fixture.clips;
    });
    select(c.originals);
    const auto dialog = openDialog();
    ASSERT_EQ(ax->set(*countField(dialog), "AXValue", Value::fromString(c.count)), AxError::success);
    for (const auto& name : c.untick) ASSERT_EQ(ax->perform(*checkbox(dialog, name), "AXPress"), AxError::success);
    pressOk(dialog);
    // The clock is not moved after OK: with no closing delay set the dialog goes within the press
    // itself.
    EXPECT_FALSE(window("Duplicate Tracks"));
    EXPECT_THAT(tracksWithClips(), ElementsAreArray(c.expected));
    // The copies are the selection, and carry the original's type, format, folder, routing and colour.
    const auto session = *standIn->session();
    for (const auto& t : session.tracks) {
      const auto dot = t.name.find(".dup");
      // "Vox.dup1" looks like a copy by name but belongs to the fixture, so it is excluded and
      // must end up unselected like the originals.
      const bool copy = dot != std::string::npos && t.name != "Vox.dup1";
      // Checked for each track in both directions: a copy left unselected fails, and so does an
      // original that stayed selected.
      EXPECT_EQ(t.selected, copy) << t.name;
      if (!copy) continue;
      // Cuts the name at the dot to find the original: in "Vox.dup3" the dot is at index 3, which
      // leaves "Vox". The lookup goes to the saved fixture, not to the session just changed.
      const auto* original = fixture.track(t.name.substr(0, dot));
      EXPECT_EQ(std::tie(t.type, t.format, t.parent, t.output, t.colorIndex, t.color),
                std::tie(original->type, original->format, original->parent, original->output, original->colorIndex,
                         original->color))
          << t.name;
    }
  }
}

// The blocks share one session, and switches stay set until they are written again. So a block
// puts the previous block's switches back by naming them in its own reset, and reordering blocks
// means moving those values too.
TEST_F(DuplicateTest, EachSwitchBendsTheDialogAsTheHelperMeetsIt) {
  select({"Gtr"});
  const auto reset = [&](json switches) {
    standIn->editSession([](SessionDocument& s) {
      // Removes the copies of the block before and selects Gtr alone. After OK the copies are the
      // selection, so the next Duplicate would otherwise copy them rather than Gtr.
      std::erase_if(s.tracks, [](const auto& t) { return t.name.starts_with("Gtr.dup"); });
      for (auto& t : s.tracks) t.selected = t.name == "Gtr";
    });
    workstation().set(json{{"trackEdits", std::move(switches)}});
  };
  // Counts by prefix, so the fixture's "Vox.dup1" does not enter the number.
  const auto copies = [&] {
    const auto names = trackNames();
    return std::count_if(names.begin(), names.end(), [](const auto& n) { return n.starts_with("Gtr.dup"); });
  };

  {
    SCOPED_TRACE("the count field takes typing only");
    reset({{"duplicateCount", "typingOnly"}});
    const auto dialog = openDialog();
    const auto field = *countField(dialog);
    // The direct write is refused, but focusing the field still works, which leaves the keyboard
    // as the way in.
    EXPECT_EQ(ax->set(field, "AXValue", Value::fromString("3")), AxError::attributeUnsupported);
    EXPECT_EQ(ax->set(field, "AXFocused", Value::fromBool(true)), AxError::success);
    // Selects the "1" already in the field, so that the digit replaces it. Typed without this, it
    // would be added to the old text.
    press(platform::Key::a, kCommand, true);
    // The digit travels as the event's text while the key code passed is 0, so the field has to
    // take the characters and not derive them from the code.
    key(0, true, 0, false, u"3");
    key(0, false, 0, false, u"3");
    EXPECT_EQ(text(field, "AXValue"), "3");
    pressOk(dialog);
    EXPECT_EQ(copies(), 3);
  }
  {
    SCOPED_TRACE("the count field keeps its value");
    reset({{"duplicateCount", "keepsValue"}});
    const auto dialog = openDialog();
    const auto field = *countField(dialog);
    // The write reports success although the field stays at "1", so the result code proves nothing
    // and the value has to be read back. Typing fares no better in the lines below.
    EXPECT_EQ(ax->set(field, "AXValue", Value::fromString("4")), AxError::success);
    EXPECT_EQ(text(field, "AXValue"), "1");
    press(platform::Key::a, kCommand, true);
    type("4");
    EXPECT_EQ(text(field, "AXValue"), "1");
    // Leaves through Cancel because OK would still make one copy from the unchanged count.
    ASSERT_EQ(ax->perform(*element(dialog, "AXCancelButton"), "AXPress"), AxError::success);
    EXPECT_EQ(copies(), 0);
  }
  {
    SCOPED_TRACE("\"Markers\" missing");
    // Also returns the count field to its settable form after the block above. One name is left
    // out, so seven of the eight boxes remain.
    reset({{"duplicateCount", "settable"}, {"duplicateMissingCheckboxes", {"Markers"}}});
    const auto dialog = openDialog();
    EXPECT_FALSE(checkbox(dialog, "Markers"));
    EXPECT_EQ(checkboxes(dialog).size(), 7u);
    press(platform::Key::escape);
    EXPECT_FALSE(window("Duplicate Tracks"));
  }
  {
    SCOPED_TRACE("no OK: Return confirms");
    // The empty array brings "Markers" back. With duplicateNoOk both the button and the
    // AXDefaultButton attribute are absent, so a caller that relies on either must fall back to
    // the Return key.
    reset({{"duplicateMissingCheckboxes", json::array()}, {"duplicateNoOk", true}});
    const auto dialog = openDialog();
    EXPECT_FALSE(find(dialog, 3, "AXButton", "OK"));
    EXPECT_FALSE(element(dialog, "AXDefaultButton"));
    press(platform::Key::returnKey);
    EXPECT_FALSE(window("Duplicate Tracks"));
    EXPECT_EQ(copies(), 1);
  }
  {
    SCOPED_TRACE("closes late, with a busy window after the copies");
    // Both times run from the OK press: the dialog goes at 1000 ms and the busy window at 2000 ms,
    // so they overlap for the first second.
    reset({{"duplicateNoOk", false}, {"duplicateCloseDelayMs", 1000}, {"duplicateBusyMs", 2000}});
    const auto dialog = openDialog();
    pressOk(dialog);
    // The copies exist at once, while the dialog is still up, so an open dialog does not mean that
    // nothing has been made.
    EXPECT_EQ(copies(), 1);
    EXPECT_TRUE(window("Duplicate Tracks"));
    const auto busy = window("Progress");
    ASSERT_TRUE(busy);
    EXPECT_EQ(text(*busy, "AXSubrole"), "AXFloatingWindow");
    EXPECT_TRUE(find(*busy, 3, "AXProgressIndicator"));
    clock.advance(1000ms);
    EXPECT_FALSE(window("Duplicate Tracks"));
    EXPECT_TRUE(window("Progress"));
    clock.advance(1000ms);
    EXPECT_FALSE(window("Progress"));
  }
  {
    SCOPED_TRACE("never closes; Cancel then does");
    // Sets both delays back to 0, so the dialog that stays up is the work of duplicateNeverCloses
    // alone.
    reset({{"duplicateCloseDelayMs", 0}, {"duplicateBusyMs", 0}, {"duplicateNeverCloses", true}});
    const auto dialog = openDialog();
    pressOk(dialog);
    clock.advance(60000ms);
    EXPECT_TRUE(window("Duplicate Tracks"));
    // One copy after a minute of waiting: a dialog that stays up does not repeat its work.
    EXPECT_EQ(copies(), 1);
    ASSERT_EQ(ax->perform(*element(dialog, "AXCancelButton"), "AXPress"), AxError::success);
    EXPECT_FALSE(window("Duplicate Tracks"));
  }
  {
    SCOPED_TRACE("shows late");
    // openDialog waits just 300 ms, so this block presses the menu itself and checks both sides of
    // the 4900 ms boundary.
    reset({{"duplicateNeverCloses", false}, {"duplicateOpenDelayMs", 4900}});
    ASSERT_EQ(pressMenu({"Track", "Duplicate\u2026"}), AxError::success);
    clock.advance(4899ms);
    EXPECT_FALSE(window("Duplicate Tracks"));
    clock.advance(1ms);
    EXPECT_TRUE(window("Duplicate Tracks"));
  }
  const auto history = workstation().windowHistory();
  EXPECT_TRUE(std::any_of(history.begin(), history.end(), [](const auto& r) { return r.title == "Duplicate Tracks"; }));
}

// Lead and Vox are mono and Pad is stereo, so either direction of the change has a track to work
// on. Aux is there to be selected and left alone.
class WidthTest : public UiTest {
 protected:
  void SetUp() override {
    auto pad = track("Pad", "TT_Audio", "TF_Stereo");
    // A value other than 0, so that its return to 0 on conversion can be seen.
    pad.effectGainDb = -6;
    start({track("Lead"), track("Vox"), pad, track("Aux", "TT_Aux")});
    standIn->editSession([](SessionDocument& s) {
      s.clips.push_back(StandInClip{.id = "l", .name = "l", .fileId = "f", .track = "Lead", .sourceEnd = 50});
      // The two Pad clips sit on channels 1 and 2, the layout that a change to mono has to bring
      // back to channel 0.
      s.clips.push_back(StandInClip{.id = "p1", .name = "p1", .fileId = "f", .track = "Pad", .sourceEnd = 50, .channel = 1});
      s.clips.push_back(StandInClip{.id = "p2", .name = "p2", .fileId = "f", .track = "Pad", .sourceEnd = 50, .channel = 2});
    });
  }
  void select(const std::vector<std::string>& names) { client->selectTracksByName(names, PTSLSelectionMode::replace); }
  // Keyed by name, so comparisons do not depend on track order and a failure prints the whole set.
  std::map<std::string, std::string> formats() {
    std::map<std::string, std::string> out;
    const auto session = standIn->session();
    for (const auto& t : session->tracks) out[t.name] = t.format;
    return out;
  }
  // Returns invalidElement when no confirmation is up, so the callers' check for success also
  // proves that the dialog was there. It does not move the clock, so a delayed dialog needs
  // waiting out first.
  AxError answer(const std::string& button) {
    const auto dialog = window("Change Track Width");
    if (!dialog) return AxError::invalidElement;
    return ax->perform(*find(*dialog, 3, "AXButton", button), "AXPress");
  }
};

TEST_F(WidthTest, TheSelectedAudioTracksOfTheOtherWidthConvertAfterOkAndKeepTheirClips) {
  select({"Lead", "Aux"});
  ASSERT_EQ(pressMenu({"Track", "Change Track Width", "Stereo"}), AxError::success);
  // No clock step is needed: by default the confirmation is up as soon as the menu press returns.
  auto dialog = window("Change Track Width");
  ASSERT_TRUE(dialog);
  EXPECT_EQ(text(*dialog, "AXSubrole"), "AXDialog");
  EXPECT_THAT(*text(*find(*dialog, 5, "AXStaticText"), "AXValue"), HasSubstr("channel width"));
  EXPECT_EQ(title(*element(*dialog, "AXDefaultButton")), "OK");
  ASSERT_EQ(answer("Cancel"), AxError::success);
  EXPECT_EQ(formats()["Lead"], "TF_Mono");

  ASSERT_EQ(pressMenu({"Track", "Change Track Width", "Stereo"}), AxError::success);
  ASSERT_EQ(answer("OK"), AxError::success);
  EXPECT_FALSE(window("Change Track Width"));
  // The aux input is no audio track and keeps its width.
  EXPECT_EQ(formats(), (std::map<std::string, std::string>{
                           {"Aux", "TF_Mono"}, {"Lead", "TF_Stereo"}, {"Pad", "TF_Stereo"}, {"Vox", "TF_Mono"}}));
  // The routing follows the width: the converted track now reads a stereo input pair.
  EXPECT_EQ(standIn->session()->track("Lead")->input, "In 1-2");
  // Lead was created first, so it is entry 0. The scripting interface has to report the same width
  // as the session document.
  EXPECT_EQ(client->getTrackList()[0].format, varda::protools::TrackFormat::stereo);

  // To mono: the clips laid on one channel each now play whole; the insert goes.
  select({"Pad"});
  ASSERT_EQ(pressMenu({"Track", "Change Track Width", "Mono"}), AxError::success);
  ASSERT_EQ(answer("OK"), AxError::success);
  const auto session = *standIn->session();
  EXPECT_EQ(session.track("Pad")->format, "TF_Mono");
  EXPECT_EQ(session.track("Pad")->effectGainDb, 0);
  // No clip is dropped or merged: one on Lead and two on Pad before, three after.
  EXPECT_EQ(session.clips.size(), 3u);
  for (const auto& c : session.clips) EXPECT_EQ(c.channel, 0) << c.name;

  // Nothing of the other width selected: nothing to ask.
  ASSERT_EQ(pressMenu({"Track", "Change Track Width", "Mono"}), AxError::success);
  EXPECT_FALSE(window("Change Track Width"));
}

TEST_F(WidthTest, EachSwitchBendsTheConfirmationAsTheHelperMeetsIt) {
  // The outcome depends on each track's own answer: with one dialog per track, "ok" then "cancel"
  // leaves Lead converted and Vox as it was. With "OK ignored" the dialog still closes, so its
  // disappearance does not prove a conversion.
  const struct {
    const char* what;
    json switches;
    // Per step: "ok", "cancel", or "wait:<ms>"; then the formats of Lead and Vox.
    std::vector<std::string> steps;
    std::string lead, vox;
  } cases[] = {
      {"no confirmation", {{"widthConfirmation", "none"}}, {}, "TF_Stereo", "TF_Stereo"},
      {"one per track", {{"widthConfirmation", "perTrack"}}, {"ok", "ok"}, "TF_Stereo", "TF_Stereo"},
      {"one per track, the second cancelled", {{"widthConfirmation", "perTrack"}}, {"ok", "cancel"}, "TF_Stereo", "TF_Mono"},
      {"OK ignored", {{"widthOkIgnored", true}}, {"ok"}, "TF_Mono", "TF_Mono"},
      {"only the first converts", {{"widthConvertsFirst", 1}}, {"ok"}, "TF_Stereo", "TF_Mono"},
      {"a late confirmation", {{"widthConfirmationDelayMs", 1000}}, {"wait:1000", "ok"}, "TF_Stereo", "TF_Stereo"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Undoes the conversions of the case before; a track that is already stereo would not be asked
    // about again.
    standIn->editSession([](SessionDocument& s) {
      for (auto& t : s.tracks) {
        if (t.name == "Lead" || t.name == "Vox") t.format = "TF_Mono";
      }
    });
    // Writes the defaults first and the case's switches on top, because switches outlive a case.
    // For widthConvertsFirst, -1 sets no limit, while 1 stops after the first track.
    workstation().set(json{{"trackEdits",
                            {{"widthConfirmation", "once"},
                             {"widthConfirmationDelayMs", 0},
                             {"widthOkIgnored", false},
                             {"widthConvertsFirst", -1}}}});
    workstation().set(json{{"trackEdits", c.switches}});
    select({"Lead", "Vox"});
    ASSERT_EQ(pressMenu({"Track", "Change Track Width", "Stereo"}), AxError::success);
    for (const auto& step : c.steps) {
      if (step.starts_with("wait:")) {
        // Checked before the clock moves, so a dialog that came without its delay fails here.
        EXPECT_FALSE(window("Change Track Width"));
        // Skips the five characters of "wait:", so "wait:1000" advances 1000 ms.
        clock.advance(std::chrono::milliseconds(std::stoll(step.substr(5))));
      } else {
        ASSERT_EQ(answer(step == "ok" ? "OK" : "Cancel"), AxError::success) << step;
      }
    }
    // Also catches one dialog too many: after the listed answers nothing may be left open.
    EXPECT_FALSE(window("Change Track Width"));
    EXPECT_EQ(formats()["Lead"], c.lead);
    EXPECT_EQ(formats()["Vox"], c.vox);
  }
}

TEST_F(WidthTest, ABusyWindowFollowsAConversionUnderItsSwitch) {
  // Without a confirmation the menu press itself converts, so the 1500 ms of the busy window count
  // from that press, as the steps of 1499 ms and 1 ms show.
  workstation().set(json{{"trackEdits", {{"widthConfirmation", "none"}, {"widthBusyMs", 1500}}}});
  select({"Lead"});
  ASSERT_EQ(pressMenu({"Track", "Change Track Width", "Stereo"}), AxError::success);
  ASSERT_TRUE(window("Progress"));
  clock.advance(1499ms);
  EXPECT_TRUE(window("Progress"));
  clock.advance(1ms);
  EXPECT_FALSE(window("Progress"));
}

}  // namespace
}  // namespace standin::ui::testing
