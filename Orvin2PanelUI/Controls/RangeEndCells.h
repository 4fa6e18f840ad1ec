// RangeEndCells: the Qt face of a range-end field's cells for TimecodeField.qml and
// BarsBeatsField.qml: the bound text in, the cells, the raw-field switch and the edited text out.
// The rules are TimecodeCells' and BarsBeatsCells'; this object only carries them to QML.
//
// The view sets `text` whenever the bound text changes, calls edit() for each change a user makes
// to a cell (and moves the focus on when it answers true), normalize() when the cell focus moves,
// and rawFieldLostFocus(). `edited` announces each new text the cells wrote. GUI thread only.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <variant>

#include "Orvin2PanelUI/Controls/BarsBeatsCells.h"
#include "Orvin2PanelUI/Controls/TimecodeCells.h"

namespace orvin2 {

class RangeEndCells : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(Shape shape READ shape WRITE setShape NOTIFY shapeChanged)
  Q_PROPERTY(QString text READ text WRITE setText NOTIFY changed)
  Q_PROPERTY(QStringList cells READ cells NOTIFY changed)
  Q_PROPERTY(bool showsRawField READ showsRawField NOTIFY changed)
  Q_PROPERTY(bool dropFrame READ dropFrame NOTIFY changed)

 public:
  enum class Shape { Timecode, BarsBeats };
  Q_ENUM(Shape)

  explicit RangeEndCells(QObject* parent = nullptr) : QObject(parent) {}

  Shape shape() const { return std::holds_alternative<TimecodeCells>(cells_) ? Shape::Timecode : Shape::BarsBeats; }
  void setShape(Shape shape);
  QString text() const;
  void setText(const QString& text);
  QStringList cells() const;
  bool showsRawField() const;
  bool dropFrame() const;

  // The user changed cell `index` to `value`; true when the focus moves on to the next cell.
  Q_INVOKABLE bool edit(int index, const QString& value);
  Q_INVOKABLE void normalize();
  Q_INVOKABLE void rawFieldLostFocus();

 signals:
  void shapeChanged();
  void changed();
  // The cells wrote `text`, the new bound text.
  void edited(const QString& text);

 private:
  std::variant<TimecodeCells, BarsBeatsCells> cells_;
};

}  // namespace orvin2
