/*
 * Paints the visible slice of the ruler and feeds mouse input to the controller. The controller's
 * zoom, selection and markers are also what paint() draws from, so hit testing and drawing share
 * one set of values. Mouse positions gain contentX_ on the way in, and painting is shifted by
 * -contentX_ on the way out. Setters drop equal values, then ask for a repaint.
 */
#include "OrvinEditorEngine/Views/Timeline/Ruler/TimeRulerItem.h"

#include <QFont>
#include <QFontMetricsF>
#include <QCursor>
#include <QHoverEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

#include "OrvinEditorEngine/Models/TimeRuler.h"
#include "OrvinEditorEngine/Views/Timeline/Ruler/TimeRulerAccessible.h"
#include "OrvinEditorEngine/Views/EditorInk.h"

namespace orvin::editor {

namespace {

constexpr double kBarTickLength = 9;
constexpr double kBeatTickLength = 5;
constexpr double kLabelOffset = 4;  // one point of tick and a 3-point gap
// The painters add 9, the font's pixel size, to get the text baseline, so tick labels stand on y =
// 11.
constexpr double kLabelTop = 2;
const QColor kAccent{0, 122, 255};
const QColor kYellow{255, 204, 0};

// The size is set in pixels, so it does not vary with the screen's font resolution.
QFont labelFont(bool medium) {
  QFont font(QStringLiteral("DejaVu Sans Mono"));
  font.setPixelSize(9);
  font.setWeight(medium ? QFont::Medium : QFont::Normal);
  return font;
}

}  // namespace

TimeRulerItem::TimeRulerItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
  // An opaque item is not blended with what lies beneath, so paint() must fill its whole bounds
  // before any early return.
  setOpaquePainting(true);
  setAcceptedMouseButtons(Qt::LeftButton);
  // Hover events are needed for hoverMoveEvent to switch the cursor over selection edges.
  setAcceptHoverEvents(true);
  TimeRulerAccessible::installFactory();
  TimeRulerAccessible::joinTree(*this);
}

// rulerChanged is the notify signal of accessibleValue. It also fires for changes that leave that
// text as it was, such as a new zoom or theme.
void TimeRulerItem::changed() {
  update();
  emit rulerChanged();
}

void TimeRulerItem::setContentX(double x) {
  if (x == contentX_) return;
  contentX_ = x;
  // Scrolling only repaints; it cannot alter accessibleValue, so no signal is sent.
  update();
}

void TimeRulerItem::setPointsPerSecond(double pointsPerSecond) {
  if (pointsPerSecond == controller_.pointsPerSecond) return;
  // The zoom is stored only in the controller. Writing it there through controller() would skip
  // the repaint and the signal.
  controller_.pointsPerSecond = pointsPerSecond;
  changed();
}

void TimeRulerItem::setTotalDuration(double seconds) {
  if (seconds == totalDuration_) return;
  totalDuration_ = seconds;
  changed();
}

void TimeRulerItem::setSelection(std::optional<TimeRange> selection) {
  if (selection == controller_.selection) return;
  controller_.selection = selection;
  changed();
}

void TimeRulerItem::setMarkers(std::vector<Marker> markers) {
  if (markers == controller_.markers) return;
  controller_.markers = std::move(markers);
  changed();
}

void TimeRulerItem::setGridMode(MultiTrackEngine::GridMode mode) {
  if (mode == gridMode_) return;
  gridMode_ = mode;
  changed();
}

void TimeRulerItem::setTempo(const Tempo& tempo) {
  // Only the tempo and the signature are compared, as a new value for either can move ticks or
  // change the spoken text.
  if (tempo.bpm() == tempo_.bpm() && tempo.signature() == tempo_.signature()) return;
  tempo_ = tempo;
  changed();
}

void TimeRulerItem::setDark(bool dark) {
  if (dark == dark_) return;
  dark_ = dark;
  changed();
}

QString TimeRulerItem::accessibleValue() const {
  if (gridMode_ == MultiTrackEngine::GridMode::musical) {
    // Rounded to a whole number, so 119.6 reads as 120; the integer cast keeps decimals out of the
    // text.
    return QStringLiteral("Bars and beats, Tempo %1 BPM").arg(static_cast<long long>(std::round(tempo_.bpm())));
  }
  return QStringLiteral("Minutes and seconds");
}

void TimeRulerItem::paint(QPainter* painter) {
  const QRectF bounds = boundingRect();
  painter->fillRect(bounds, toQColor(EditorInk::surface(dark_)));
  const double pps = controller_.pointsPerSecond;
  // Without a usable zoom, or when narrower than one point, the ruler shows just its background.
  if (!(pps > 0) || !std::isfinite(pps) || bounds.width() < 1) return;
  painter->save();
  // From here drawing is in timeline x: with contentX_ at 250, a marker at 3 s and 100 points per
  // second is drawn at 300 and lands at 50.
  painter->translate(-contentX_, 0);
  if (const auto& s = controller_.selection; s && s->end - s->start > 0) {
    const double x0 = s->start * pps;
    const double w = (s->end - s->start) * pps;
    QColor wash = kAccent;
    wash.setAlphaF(0.25F);
    painter->fillRect(QRectF(x0, 0, w, bounds.height()), wash);
    // The 3-point bars are centred on the edges: one at x = 200 covers 198.5 to 201.5.
    painter->fillRect(QRectF(x0 - 1.5, 0, 3, bounds.height()), kAccent);
    painter->fillRect(QRectF(x0 + w - 1.5, 0, 3, bounds.height()), kAccent);
  }
  // Starting at contentX_ cancels the translation, so the line spans the item at any scroll
  // position.
  painter->fillRect(QRectF(contentX_, bounds.height() - 1, bounds.width(), 1), toQColor(EditorInk::hairline(dark_)));
  if (gridMode_ == MultiTrackEngine::GridMode::musical) {
    paintMusicalTicks(*painter);
  } else {
    paintSecondsTicks(*painter);
  }
  paintMarkers(*painter);
  painter->restore();
}

void TimeRulerItem::paintSecondsTicks(QPainter& painter) {
  const double pps = controller_.pointsPerSecond;
  const double h = height();
  // Ticks must also fill the view past the end of a short project: at contentX_ 500, width 800 and
  // 100 points per second the view ends at 13 s.
  const double visibleEnd = (contentX_ + width()) / pps;
  const auto ticks =
      TimeRuler::ticks(contentX_, width(), pps, std::max(totalDuration_, visibleEnd), secondsSpacing);
  const QColor secondary = dark_ ? QColor(255, 255, 255, 140) : QColor(0, 0, 0, 128);
  QPainterPath path;
  painter.setFont(labelFont(true));
  painter.setPen(secondary);
  for (const auto& tick : ticks) {
    // Ticks stop one point above the bottom, where the hairline runs: in a ruler 24 high they
    // cover y 14 to 23. They gather in one path so that a single fill draws them all.
    path.addRect(QRectF(tick.x, h - 1 - kBarTickLength, 1, kBarTickLength));
    painter.drawText(QPointF(tick.x + kLabelOffset, kLabelTop + 9), QString::fromStdString(tick.label));
  }
  painter.fillPath(path, secondary);
}

void TimeRulerItem::paintMusicalTicks(QPainter& painter) {
  const double h = height();
  const auto ticks = TimeRuler::musicalTicks(contentX_, width(), controller_.pointsPerSecond, tempo_, musicalSpacing);
  const QColor secondary = dark_ ? QColor(255, 255, 255, 140) : QColor(0, 0, 0, 128);
  const QColor tertiary = dark_ ? QColor(255, 255, 255, 64) : QColor(0, 0, 0, 66);
  const QFont barFont = labelFont(true);
  const QFont beatFont = labelFont(false);
  // Bars and beats need separate paths because each is filled in its own colour.
  QPainterPath bars;
  QPainterPath beats;
  for (const auto& tick : ticks) {
    const double length = tick.isBar ? kBarTickLength : kBeatTickLength;
    (tick.isBar ? bars : beats).addRect(QRectF(tick.x, h - 1 - length, 1, length));
    // Font and pen are set for each tick since bars and beats alternate in the list.
    painter.setFont(tick.isBar ? barFont : beatFont);
    painter.setPen(tick.isBar ? secondary : tertiary);
    painter.drawText(QPointF(tick.x + kLabelOffset, kLabelTop + 9), QString::fromStdString(tick.label));
  }
  painter.fillPath(bars, secondary);
  painter.fillPath(beats, tertiary);
}

void TimeRulerItem::paintMarkers(QPainter& painter) {
  const double pps = controller_.pointsPerSecond;
  const double h = height();
  const QFont font = labelFont(true);
  const QFontMetricsF metrics(font);
  painter.setFont(font);
  for (const Marker& marker : controller_.markers) {
    const double x = marker.time * pps;
    // Markers up to 60 points left of the view are still drawn, as their flag and name extend to
    // the right. With contentX_ at 500, one at 450 is drawn and one at 430 is not. The negated
    // test also skips a NaN position.
    if (!(x >= contentX_ - markerSlack && x <= contentX_ + width() + 1)) continue;
    painter.fillRect(QRectF(x, 0, 1, h), kYellow);
    QPainterPath flag;
    flag.moveTo(x, 0);
    flag.lineTo(x + 7, 0);
    flag.lineTo(x, 7);
    flag.closeSubpath();
    painter.fillPath(flag, kYellow);
    if (marker.name.empty()) continue;
    const QString name = QString::fromStdString(marker.name);
    QPainterPath label;
    // The label starts one point past the 7-point flag. Its 6 extra points leave 3 on either side
    // of the name, which is why the text begins at x + 11.
    label.addRoundedRect(QRectF(x + 8, 1, metrics.horizontalAdvance(name) + 6, 13), 2, 2);
    QColor fill = kYellow;
    fill.setAlphaF(0.9F);
    painter.fillPath(label, fill);
    painter.setPen(Qt::black);
    painter.drawText(QPointF(x + 11, 2 + 9), name);
  }
}

void TimeRulerItem::mousePressEvent(QMouseEvent* event) {
  // An ignored press can go on to the items beneath, and the ruler then gets no drag for it.
  if (!controller_.pressed(contentX_ + event->position().x(), 1)) {
    event->ignore();
    return;
  }
  event->accept();
}

void TimeRulerItem::mouseDoubleClickEvent(QMouseEvent* event) {
  // The first click has already run as a press and release of its own, so a seek can precede the
  // rename.
  if (!controller_.pressed(contentX_ + event->position().x(), 2)) {
    event->ignore();
    return;
  }
  event->accept();
}

// The controller ignores moves that have no press recorded, so nothing is checked here.
void TimeRulerItem::mouseMoveEvent(QMouseEvent* event) { controller_.dragged(contentX_ + event->position().x()); }

void TimeRulerItem::mouseReleaseEvent(QMouseEvent* event) { controller_.released(contentX_ + event->position().x()); }

void TimeRulerItem::hoverMoveEvent(QHoverEvent* event) {
  // Uses the same test as a press, so the resize cursor appears just where a press would grab an
  // edge.
  if (controller_.selectionEdge(contentX_ + event->position().x())) {
    setCursor(Qt::SizeHorCursor);
  } else {
    unsetCursor();
  }
}

}  // namespace orvin::editor
