// The declarative time readout as QML makes it: the digits its three groups show for a table of
// times (rounding, one minute digit under ten minutes and as many as needed above, never padded,
// a negative time or NaN as zero), a digit's value clamped to 0 … 9, and which digits roll when
// the time changes: a changed minute or second digit rises into place while the old one leaves
// through the top and settles, the fraction's digits change in place, and unchanged digits stand.
#include <gtest/gtest.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <cmath>
#include <memory>
#include <string>

#include "tests/Support/QuickItems.h"

Q_IMPORT_QML_PLUGIN(OrvinEditorControlBarQmlPlugin)

namespace orvin::editor {
namespace {

using testsupport::findQuickItem;

class TimecodeViewTest : public ::testing::Test {
 protected:
  TimecodeViewTest() {
    window.resize(300, 100);
    window.show();
  }

  // The item the QML text describes, shown in the window (whose polish lays out its rows).
  std::unique_ptr<QQuickItem> make(const char* qml, const QVariantMap& initial = {}) {
    QQmlComponent component(&engine);
    component.setData(qml, QUrl());
    std::unique_ptr<QQuickItem> item(qobject_cast<QQuickItem*>(component.createWithInitialProperties(initial)));
    EXPECT_NE(item, nullptr) << component.errorString().toStdString();
    if (item) item->setParentItem(window.contentItem());
    return item;
  }
  // The readout made showing `time`, as a caller places it.
  std::unique_ptr<QQuickItem> readout(double time, bool milliseconds) {
    return make(R"qml(
import QtQuick
import OrvinEditor.ControlBar
TimecodeView { font.family: "DejaVu Sans Mono"; font.pixelSize: 20 }
)qml",
                {{"time", time}, {"format", milliseconds ? 1 : 0}});
  }

  // The digits of one group, as they show, most significant first.
  static std::vector<QQuickItem*> digits(QQuickItem* view, const char* group) {
    std::vector<QQuickItem*> found;
    QQuickItem* row = findQuickItem(view, QString::fromLatin1(group));
    if (row == nullptr) return found;
    for (QQuickItem* child : row->childItems()) {
      if (child->property("shown").isValid()) found.push_back(child);
    }
    return found;
  }
  static std::string shown(QQuickItem* view, const char* group) {
    std::string text;
    for (QQuickItem* digit : digits(view, group)) {
      text += findQuickItem(digit, QStringLiteral("digitText"))->property("text").toString().toStdString();
    }
    return text;
  }
  static std::string rolling(QQuickItem* view, const char* group) {
    std::string marks;
    for (QQuickItem* digit : digits(view, group)) marks += digit->property("rolling").toBool() ? 'r' : '.';
    return marks;
  }

  QQmlEngine engine;
  QQuickWindow window;
};

TEST_F(TimecodeViewTest, ShowsMinutesSecondsAndFractionUnpaddedAndANegativeTimeAsZero) {
  const struct {
    double time;
    bool milliseconds;
    const char* minutes;
    const char* seconds;
    const char* fraction;
  } cases[] = {
      {0, false, "0", "00", "00"},          {5.5, false, "0", "05", "50"},
      {59.996, false, "1", "00", "00"},     {599.99, false, "9", "59", "99"},
      {600, false, "10", "00", "00"},       {3725.125, true, "62", "05", "125"},
      {6000, false, "100", "00", "00"},     {61.2, true, "1", "01", "200"},
      {-3, false, "0", "00", "00"},         {-0.004, true, "0", "00", "000"},
      {std::nan(""), false, "0", "00", "00"},
  };
  for (const auto& c : cases) {
    const auto view = readout(c.time, c.milliseconds);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(shown(view.get(), "minuteDigits"), c.minutes) << c.time;
    EXPECT_EQ(shown(view.get(), "secondDigits"), c.seconds) << c.time;
    EXPECT_EQ(shown(view.get(), "fractionDigits"), c.fraction) << c.time;
    EXPECT_EQ(view->property("text").toString().toStdString(),
              std::string(c.minutes) + ":" + c.seconds + "." + c.fraction);
  }
}

TEST_F(TimecodeViewTest, ADigitOutsideZeroToNineShowsTheNearestEnd) {
  const struct {
    int value;
    const char* text;
  } cases[] = {{-7, "0"}, {-1, "0"}, {0, "0"}, {4, "4"}, {9, "9"}, {10, "9"}, {123, "9"}};
  for (const bool animates : {true, false}) {
    for (const auto& c : cases) {
      const auto view = make(R"qml(
import QtQuick
import OrvinEditor.ControlBar
TimecodeView {
    time: 0; format: TimecodeView.Centiseconds; font.pixelSize: 20
    property alias digit: digit
    TimecodeView.RollingDigit { id: digit; cellWidth: 12 }
}
)qml");
      ASSERT_NE(view, nullptr);
      auto* digit = qvariant_cast<QQuickItem*>(view->property("digit"));
      digit->setProperty("animates", animates);
      digit->setProperty("value", c.value);
      EXPECT_EQ(findQuickItem(digit, QStringLiteral("digitText"))->property("text").toString().toStdString(), c.text)
          << c.value << (animates ? " rolling" : " in place");
    }
  }
}

TEST_F(TimecodeViewTest, ChangedMinuteAndSecondDigitsRollUpIntoPlaceWhileTheFractionChangesInPlace) {
  const auto view = readout(59.25, false);
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->property("text").toString(), QStringLiteral("0:59.25"));
  EXPECT_EQ(rolling(view.get(), "minuteDigits") + rolling(view.get(), "secondDigits") +
                rolling(view.get(), "fractionDigits"),
            ".....")
      << "nothing rolls as the view first shows";

  view->setProperty("time", 60.5);
  EXPECT_EQ(view->property("text").toString(), QStringLiteral("1:00.50"));
  EXPECT_EQ(rolling(view.get(), "minuteDigits"), "r");
  EXPECT_EQ(rolling(view.get(), "secondDigits"), "rr");
  EXPECT_EQ(rolling(view.get(), "fractionDigits"), "..") << "the fraction never rolls";

  // Part of the way: the new digit below its place and rising, the old one above it, both in the
  // clipped cell; the fraction's digit sits in its place with nothing leaving.
  QQuickItem* second = digits(view.get(), "secondDigits").back();
  QQuickItem* incoming = findQuickItem(second, QStringLiteral("digitText"));
  QQuickItem* leaving = findQuickItem(second, QStringLiteral("leavingDigitText"));
  EXPECT_TRUE(second->clip());
  QTest::qWait(30);
  const double height = second->height();
  ASSERT_GT(height, 0);
  EXPECT_GT(incoming->y(), 0);
  EXPECT_LE(incoming->y(), height);
  EXPECT_TRUE(leaving->isVisible());
  EXPECT_EQ(leaving->property("text").toString(), QStringLiteral("9"));
  // A cell apart: the two are placed as (remaining - 1) and remaining cells down, which rounds
  // a few units in the last place apart from the difference taken here.
  EXPECT_NEAR(leaving->y(), incoming->y() - height, 1e-9);
  QQuickItem* fraction = digits(view.get(), "fractionDigits").front();
  EXPECT_FALSE(fraction->clip());
  EXPECT_EQ(findQuickItem(fraction, QStringLiteral("digitText"))->y(), 0);
  EXPECT_FALSE(findQuickItem(fraction, QStringLiteral("leavingDigitText"))->isVisible());

  ASSERT_TRUE(QTest::qWaitFor([&] { return !second->property("rolling").toBool(); }, 3000));
  EXPECT_EQ(incoming->y(), 0) << "settled in its place";
  EXPECT_FALSE(leaving->isVisible());

  // Only the digits that change roll.
  view->setProperty("time", 61.75);
  EXPECT_EQ(rolling(view.get(), "minuteDigits"), ".");
  EXPECT_EQ(rolling(view.get(), "secondDigits"), ".r");
  EXPECT_EQ(rolling(view.get(), "fractionDigits"), "..");
}

TEST_F(TimecodeViewTest, EveryDigitHasTheWidthOfTheWidestSoTheReadoutKeepsItsWidth) {
  const auto view = readout(11.11, false);
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return view->implicitWidth() > 0; }));
  const double ones = view->implicitWidth();
  for (const double time : {88.88, 48.88}) {  // 1:28.88, 0:48.88
    view->setProperty("time", time);
    QTest::qWait(50);
    EXPECT_DOUBLE_EQ(view->implicitWidth(), ones) << time;
  }
  view->setProperty("time", 600);
  const double digit = view->property("digitWidth").toDouble();
  ASSERT_GT(digit, 0);
  EXPECT_TRUE(QTest::qWaitFor([&] { return view->implicitWidth() - ones == digit; }))
      << "a minute digit more widens it by one digit: " << view->implicitWidth() - ones;
}

}  // namespace
}  // namespace orvin::editor
