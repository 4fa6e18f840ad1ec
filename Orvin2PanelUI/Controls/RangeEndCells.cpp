/*
 * Passes each QML call to whichever cells the variant holds and converts between Qt and standard
 * strings. Calls that reach the cells to change them emit changed without checking for a
 * difference, whereas edited follows only an edit() that altered the text.
 */
#include "Orvin2PanelUI/Controls/RangeEndCells.h"

namespace orvin2 {

void RangeEndCells::setShape(Shape shape) {
  if (shape == this->shape()) return;
  // Taken before the assignment below destroys the old cells. The new ones start empty and are
  // filled from this copy.
  const std::string bound = text().toStdString();
  if (shape == Shape::Timecode) cells_ = TimecodeCells{}; else cells_ = BarsBeatsCells{};
  std::visit([&](auto& cells) { cells.syncFromText(bound); }, cells_);
  emit shapeChanged();
  emit changed();
}

QString RangeEndCells::text() const {
  return std::visit([](const auto& cells) { return QString::fromStdString(cells.text()); }, cells_);
}

void RangeEndCells::setText(const QString& text) {
  std::visit([&](auto& cells) { cells.syncFromText(text.toStdString()); }, cells_);
  emit changed();
}

QStringList RangeEndCells::cells() const {
  return std::visit([](const auto& cells) {
    QStringList list;
    for (const auto& cell : cells.cells()) list.push_back(QString::fromStdString(cell));
    return list;
  }, cells_);
}

bool RangeEndCells::showsRawField() const {
  return std::visit([](const auto& cells) { return cells.showsRawField(); }, cells_);
}

bool RangeEndCells::dropFrame() const {
  // The pointer is null while the variant holds bars-beats cells, so drop frame then reads false.
  const auto* timecode = std::get_if<TimecodeCells>(&cells_);
  return timecode && timecode->dropFrame();
}

bool RangeEndCells::edit(int index, const QString& value) {
  // A negative index would become a huge std::size_t in the cast below.
  if (index < 0) return false;
  const QString before = text();
  const bool movesOn = std::visit(
      [&](auto& cells) { return cells.edit(static_cast<std::size_t>(index), value.toStdString()); }, cells_);
  emit changed();
  // Compared with the text from before the edit, so a change that leaves the bound text alone
  // moves the cells without announcing a write.
  if (text() != before) emit edited(text());
  return movesOn;
}

void RangeEndCells::normalize() {
  std::visit([](auto& cells) { cells.normalize(); }, cells_);
  emit changed();
}

void RangeEndCells::rawFieldLostFocus() {
  std::visit([](auto& cells) { cells.rawFieldLostFocus(); }, cells_);
  emit changed();
}

}  // namespace orvin2
