// The spot position entry: its state without a window (format in force, conversion on a pick, a
// withdrawn bars-and-beats choice) and its view in an offscreen window typed into through QTest
// (75 seconds clamps to 59, letters vanish, leaving a box tidies it).
#include <gmock/gmock.h>

#include <QSignalSpy>

#include "Orvin2PanelUI/Screens/Import/SpotPositionFieldModel.h"
#include "tests/Orvin2PanelUI/Screens/Import/ImportViewFixture.h"

namespace orvin2 {
namespace {

QVariantList shownValues(const SpotPositionFieldModel& model) { return model.values(); }

TEST(SpotPositionFieldModel, InfersTheFormatUntilOneIsPickedAndConvertsOnAPick) {
  SpotPositionFieldModel model;
  QSignalSpy written(&model, &SpotPositionFieldModel::positionWritten);
  model.setBpm(120);
  model.setBeatsPerBar(4);
  model.setNoteValue(4);
  model.setPosition("3|2|120");
  EXPECT_EQ(model.format(), 0);  // bars and beats not offered: minutes and seconds, unreadable → zeros
  EXPECT_EQ(shownValues(model), (QVariantList{0, 0, 0}));
  model.setOffersBarsBeats(true);
  EXPECT_EQ(model.format(), 1);
  EXPECT_EQ(model.formatLabel(), "Bars|Beats");
  EXPECT_EQ(shownValues(model), (QVariantList{3, 2, 120}));
  EXPECT_EQ(written.count(), 0);

  model.pickFormat(1);  // the format in force: nothing happens
  EXPECT_EQ(written.count(), 0);
  model.pickFormat(0);  // 2 bars and 1.25 beats at 120 BPM
  ASSERT_EQ(written.count(), 1);
  EXPECT_EQ(model.position(), "0:04.625");
  model.setPosition("3|2|120");  // the choice stays even for a text that reads as bars and beats
  EXPECT_EQ(model.format(), 0);
}

TEST(SpotPositionFieldModel, WithdrawingBarsAndBeatsKeepsTheTimeAndTheChoice) {
  SpotPositionFieldModel model;
  QSignalSpy written(&model, &SpotPositionFieldModel::positionWritten);
  model.setOffersBarsBeats(true);
  model.setPosition("5|1|000");
  model.setOffersBarsBeats(false);
  ASSERT_EQ(written.count(), 1);
  EXPECT_EQ(model.position(), "0:08.000");  // 4 bars of 4/4 at 120 BPM
  model.setOffersBarsBeats(true);
  EXPECT_EQ(model.format(), 0);  // stays in minutes and seconds until the user picks bars and beats

  model.setComponent(1, 75);
  EXPECT_EQ(model.position(), "0:59.000");
  model.setComponent(1, 59);  // the text it already holds: nothing is written
  EXPECT_EQ(written.count(), 2);
}

TEST(SpotPositionFieldModel, AnUnreadableTempoLeavesBarsAndBeatsUnconverted) {
  SpotPositionFieldModel model;
  model.setBpm(0);
  model.setOffersBarsBeats(true);
  model.setPosition("2|1|000");
  model.pickFormat(0);
  EXPECT_EQ(model.position(), "2|1|000");  // no finite time at 0 BPM: never a made-up one
  EXPECT_EQ(model.values(), (QVariantList{0, 0, 0}));
}

const char* kFieldHost = R"(
import QtQuick
import Orvin2.Panel
Item {
    id: host
    width: 420; height: 120
    property QtObject theme
    property string stored: ""
    property bool musical: false
    SpotPositionField {
        objectName: "field"
        theme: host.theme
        x: 10; y: 10; width: 400
        position: host.stored
        offersBarsBeats: host.musical
        onPositionWritten: (text) => host.stored = text
    }
    TextInput { objectName: "elsewhere"; x: 10; y: 80; width: 100; height: 20 }
}
)";

class SpotPositionFieldViewTest : public ImportViewFixture {
 protected:
  SpotPositionFieldViewTest() { load(kFieldHost, QSize(420, 120)); }
  QString stored() { return root->property("stored").toString(); }
  QString shown(const char* label) { return item(QStringLiteral("spotDigit:") + label)->property("text").toString(); }
  void typeInto(const char* label, const QString& keys) {
    QQuickItem* box = item(QStringLiteral("spotDigit:") + label);
    ASSERT_NE(box, nullptr) << label;
    clickOn(box, Qt::NoModifier);
    QTest::keyClick(&window, Qt::Key_A, Qt::ControlModifier);
    for (QChar key : keys) QTest::keyClick(&window, key.toLatin1());
    settle();
  }
};

TEST_F(SpotPositionFieldViewTest, SecondsAreClampedAtOnceAndLettersVanish) {
  EXPECT_EQ(item("spotFormatPicker"), nullptr);  // grid in seconds: no format choice
  EXPECT_EQ(shown("Minutes"), "0");
  EXPECT_EQ(shown("Seconds"), "00");
  EXPECT_EQ(shown("Milliseconds"), "000");
  typeInto("Seconds", "75");
  EXPECT_EQ(stored(), "0:59.000");
  EXPECT_EQ(shown("Seconds"), "75");  // the draft stays while the box has focus
  clickOn(item("elsewhere"), Qt::NoModifier);
  EXPECT_EQ(shown("Seconds"), "59");

  typeInto("Minutes", "1a2");
  EXPECT_EQ(shown("Minutes"), "12");
  EXPECT_EQ(stored(), "12:59.000");
}

TEST_F(SpotPositionFieldViewTest, AMusicalGridShowsBarsAndBeatsForAStoredBarsBeatsText) {
  root->setProperty("stored", "3|2|120");
  root->setProperty("musical", true);
  settle();
  ASSERT_NE(item("spotFormatPicker"), nullptr);
  EXPECT_EQ(shown("Bar"), "3");
  EXPECT_EQ(shown("Beat"), "2");
  EXPECT_EQ(shown("Tick"), "120");
  typeInto("Beat", "7");
  EXPECT_EQ(stored(), "3|4|120");  // four beats to the bar
}

}  // namespace
}  // namespace orvin2
