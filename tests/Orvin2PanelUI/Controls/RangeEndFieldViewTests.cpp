// The range end fields in a window: with the pointer resting on a cell of the timecode field or the
// bars-beats field, the cell's help says which part of the value it holds, the field's label first
// ("Start hours", "End ticks"), and it goes when the pointer leaves.
#include <gtest/gtest.h>

#include <QTest>

#include <string>
#include <vector>

#include "tests/Orvin2PanelUI/Controls/ControlViewFixture.h"

namespace orvin2 {
namespace {

using RangeEndFieldViewTest = testing::ControlViewTest;

TEST_F(RangeEndFieldViewTest, EachCellsHelpShowsWhileThePointerRestsOnIt) {
  QQuickItem* view = place(R"qml(
import QtQuick
import QtQuick.Controls
import Orvin2.Panel
Column {
    x: 10
    y: 10
    spacing: 12
    property alias start: start
    property alias end: end
    function tipShown(item) { return item.ToolTip.toolTip.opened && item.ToolTip.toolTip.text === item.ToolTip.text }
    function tip(item) { return item.ToolTip.text }
    TimecodeField { id: start; label: "Start"; text: "01:00:00:00" }
    BarsBeatsField { id: end; label: "End"; text: "5|1|000" }
}
)qml");
  ASSERT_NE(view, nullptr);
  const auto call = [&](const char* function, QQuickItem* cell) {
    QVariant result;
    QMetaObject::invokeMethod(view, function, Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, QVariant::fromValue(cell)));
    return result;
  };
  const struct {
    const char* field;
    std::vector<std::string> helps;
  } fields[] = {{"start", {"Start hours", "Start minutes", "Start seconds", "Start frames"}},
                {"end", {"End bar", "End beat", "End ticks"}}};
  QPoint away(395, 295);
  QTest::mouseMove(&window_, away);
  for (const auto& field : fields) {
    auto* fieldItem = view->property(field.field).value<QQuickItem*>();
    ASSERT_NE(fieldItem, nullptr);
    for (std::size_t index = 0; index < field.helps.size(); ++index) {
      SCOPED_TRACE(field.helps[index]);
      QQuickItem* cell = find(fieldItem, QStringLiteral("cell%1").arg(index));
      ASSERT_NE(cell, nullptr);
      EXPECT_EQ(call("tip", cell).toString().toStdString(), field.helps[index]);
      EXPECT_FALSE(call("tipShown", cell).toBool()) << "no help before the pointer comes";
      QTest::mouseMove(&window_, cell->mapToScene(QPointF(cell->width() / 2, cell->height() / 2)).toPoint());
      EXPECT_TRUE(QTest::qWaitFor([&] { return call("tipShown", cell).toBool(); })) << "shown while the pointer rests";
      QTest::mouseMove(&window_, away);
      EXPECT_TRUE(QTest::qWaitFor([&] { return !call("tipShown", cell).toBool(); })) << "gone once it leaves";
    }
  }
}

}  // namespace
}  // namespace orvin2
