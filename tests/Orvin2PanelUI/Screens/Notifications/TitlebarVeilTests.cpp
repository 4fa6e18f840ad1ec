// The title-bar veil on a fake host window: which windows get a band at all, the band's gradient
// continuing the pop-up's backdrop, the standard buttons disabled and exactly those restored, the
// strip's hover and clicks hidden from the window while everything else passes, the fades (none
// under reduce motion), a resize repainting the band, and everything put back once.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>

#include "Orvin2PanelUI/Screens/Notifications/TitlebarVeil.h"
#include "tests/Orvin2PanelUI/Screens/Notifications/FakeHostTitlebar.h"

namespace orvin2 {
namespace {

using namespace std::chrono_literals;
using Button = HostTitlebar::Button;
using EventKind = HostTitlebar::EventKind;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using notificationtest::FakeHostWindow;

// A window qualifies on three counts: it has a toolbar, it reports a strip, and the strip's height
// is above zero but under a third of the window's. The fake is 600 points high (52 of strip over
// 548 of content), so 200 is refused and 199.5 accepted: the upper limit is exclusive.
TEST(TitlebarVeil, OnlyAWindowWithAToolbarAndATitleBarSizedStripIsVeiled) {
  struct Case {
    // Only a label, printed when a check on the case fails.
    const char* window;
    bool toolbar;
    std::optional<HostTitlebar::Rect> strip;
    bool veiled;
  };
  const Case cases[] = {
      {"a toolbar and a 52-point strip", true, HostTitlebar::Rect{0, 0, 800, 52}, true},
      {"no toolbar", false, HostTitlebar::Rect{0, 0, 800, 52}, false},
      {"no close button, so no strip", true, std::nullopt, false},
      {"a strip of no height", true, HostTitlebar::Rect{0, 0, 800, 0}, false},
      {"a strip a third of the window high", true, HostTitlebar::Rect{0, 0, 800, 200}, false},
      {"a strip just under a third", true, HostTitlebar::Rect{0, 0, 800, 199.5}, true},
  };
  for (const Case& each : cases) {
    // A new window and veil for each case, since a veil accepts one window in its life.
    FakeHostWindow window;
    window.toolbar = each.toolbar;
    window.stripRect = each.strip;
    TitlebarVeil veil(TitlebarVeil::popupBackdrop(), false);
    veil.install(window);
    EXPECT_EQ(veil.isInstalled(), each.veiled) << each.window;
    // A refused window must be left untouched, so the band, the event filter and the close button
    // are checked as well as the veil's own answer.
    EXPECT_EQ(window.band.has_value(), each.veiled) << each.window;
    EXPECT_EQ(window.filters.size(), each.veiled ? 1u : 0u) << each.window;
    EXPECT_EQ(window.enabled.at(Button::close), !each.veiled) << each.window;
  }
}

TEST(TitlebarVeil, TheBandContinuesThePopUpsBackdropFromTheContentAreasCentre) {
  FakeHostWindow window;
  TitlebarVeil veil(TitlebarVeil::popupBackdrop(), false);
  veil.install(window);
  ASSERT_TRUE(window.band);
  // Centre of the 800 × 548 content area, in the strip's coordinates; radius half its diagonal.
  EXPECT_EQ(window.band->centre, (HostTitlebar::Point{400, 52 + 274}));
  // hypot(800, 548) is about 969.7, so the radius is about 484.8 and the gradient's last stop
  // falls on the content area's corners.
  EXPECT_DOUBLE_EQ(window.band->radius, std::hypot(800.0, 548.0) / 2);
  EXPECT_THAT(window.band->stops, ElementsAre(HostTitlebar::Color{0, 0, 0, 0.38}, HostTitlebar::Color{0, 0, 0, 0.72}));
  EXPECT_EQ(window.shownWith, 200ms);

  // A resize: the band follows the new strip and content area.
  window.stripRect = HostTitlebar::Rect{0, 0, 400, 40};
  window.content = HostTitlebar::Rect{0, 40, 400, 260};
  // The fake announces nothing when its rectangles change, so the test makes the call, after both
  // are set. The centre becomes (200, 170) and the radius about 238.5.
  veil.windowResized();
  EXPECT_EQ(window.band->centre, (HostTitlebar::Point{200, 40 + 130}));
  EXPECT_DOUBLE_EQ(window.band->radius, std::hypot(400.0, 260.0) / 2);
  // A content area of nothing still paints with a radius of 1.
  EXPECT_EQ(TitlebarVeil::bandPaint({0, 0, 10, 10}, {0, 10, 0, 0}, {}).radius, 1);
}

// The strip's far edges are exclusive: with a height of 52, a move at y 51 is hidden and one at y
// 52 reaches the window.
TEST(TitlebarVeil, TheStripsHoverAndClicksAreHiddenWhileEverythingElsePasses) {
  FakeHostWindow window;
  TitlebarVeil veil(TitlebarVeil::popupBackdrop(), false);
  veil.install(window);
  struct Case {
    EventKind kind;
    HostTitlebar::Point at;
    // The filter is also handed events of other windows, whose points may fall in the same range;
    // (300, 20) is hidden for this window and passes for another.
    bool ofThisWindow;
    bool windowSees;
  };
  const Case cases[] = {
      {EventKind::mouseMoved, {300, 20}, true, false},    {EventKind::mouseEntered, {10, 5}, true, false},
      {EventKind::mouseExited, {799, 51}, true, false},   {EventKind::cursorUpdate, {400, 30}, true, false},
      {EventKind::mouseDown, {400, 30}, true, false},     {EventKind::mouseUp, {400, 30}, true, false},
      {EventKind::other, {400, 30}, true, true},          {EventKind::mouseMoved, {300, 52}, true, true},
      {EventKind::mouseMoved, {300, 400}, true, true},    {EventKind::mouseDown, {300, 400}, true, true},
      {EventKind::mouseMoved, {300, 20}, false, true},    {EventKind::mouseDown, {300, 20}, false, true},
  };
  for (const Case& each : cases) {
    EXPECT_EQ(window.windowSees({each.kind, each.at, each.ofThisWindow}), each.windowSees)
        << static_cast<int>(each.kind) << " at " << each.at.x << "," << each.at.y << " this window " << each.ofThisWindow;
  }
  // Removal takes the filter out, so a move that was hidden above gets through.
  veil.remove();
  EXPECT_TRUE(window.windowSees({EventKind::mouseMoved, {300, 20}, true})) << "after the pop-up the strip hovers again";
}

TEST(TitlebarVeil, RemovingRestoresOnlyTheButtonsItDisabledOnceAndFadesAsMotionAllows) {
  for (const bool reduceMotion : {false, true}) {
    FakeHostWindow window;
    // Zoom is off before the veil arrives, so it must appear in neither the disable nor the enable
    // calls and must still be off at the end.
    window.enabled[Button::zoom] = false;
    window.calls.clear();
    TitlebarVeil veil(TitlebarVeil::popupBackdrop(), reduceMotion);
    veil.install(window);
    FakeHostWindow other;
    // The veil already holds a window, so neither this install nor the repeated one below adds a
    // call to the log.
    veil.install(other);
    veil.install(window);
    EXPECT_FALSE(other.band) << "one band per veil, whatever window it arrives in later";
    veil.remove();
    // A second removal does nothing; otherwise the enable calls and "hide band" would be logged
    // twice.
    veil.remove();
    // The whole log in order. Removal drops the filter first, then enables the buttons, then hides
    // the band. Reduce motion changes the fade's length, not the calls.
    EXPECT_THAT(window.calls, ElementsAre("show band", "disable close", "disable minimize", "filter", "unfilter",
                                          "enable close", "enable minimize", "hide band"))
        << "reduce motion " << reduceMotion;
    EXPECT_EQ(window.enabled, (std::map<Button, bool>{{Button::close, true}, {Button::minimize, true}, {Button::zoom, false}}));
    EXPECT_THAT(window.filters, IsEmpty());
    EXPECT_EQ(window.shownWith, reduceMotion ? 0ms : 200ms);
    EXPECT_EQ(window.hiddenWith, reduceMotion ? 0ms : 200ms);
    // Removal is final, so each later pop-up needs a veil of its own.
    veil.install(window);
    EXPECT_FALSE(window.band) << "a veil that has gone does not come back";
  }
}

// Nothing calls remove() here: the destructor alone has to undo the install. The window is
// declared outside the inner scope because it must outlive the veil that restores it.
TEST(TitlebarVeil, AVeilThatGoesAwayPutsEverythingBack) {
  FakeHostWindow window;
  {
    TitlebarVeil veil(TitlebarVeil::popupBackdrop(), true);
    veil.install(window);
    ASSERT_TRUE(window.band);
  }
  EXPECT_FALSE(window.band);
  EXPECT_THAT(window.filters, IsEmpty());
  EXPECT_TRUE(window.enabled.at(Button::close));
}

}  // namespace
}  // namespace orvin2
