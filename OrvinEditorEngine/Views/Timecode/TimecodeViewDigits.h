// TimecodeViewDigits: what the declarative time readout (TimecodeView.qml) reads from C++, a QML
// singleton of pure functions: a time split into its minute, second and fraction digits, and how
// far a rolling digit still has to travel on the readout's spring, the one the layer-backed
// readout (TimecodeLayerView) rolls on.
//
// GUI thread (it lives in the QML engine); the functions keep no state.
#pragma once

#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace orvin::editor {

class TimecodeViewDigits : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  // The seconds a roll takes to settle within a thousandth of a digit.
  Q_PROPERTY(double rollSeconds READ rollSeconds CONSTANT)

 public:
  explicit TimecodeViewDigits(QObject* parent = nullptr) : QObject(parent) {}

  // {"minutes", "seconds", "fraction"}: lists of digits, most significant first. The time is
  // rounded to hundredths (or, with `milliseconds`, thousandths) and split; a negative time or
  // NaN is 0. Minutes are at least one digit and never padded; seconds are two digits; the
  // fraction two or three.
  Q_INVOKABLE static QVariantMap groups(double seconds, bool milliseconds);
  // The share of a digit's height a roll has still to travel `seconds` after it began: 1 at the
  // start (and before), settling toward 0.
  Q_INVOKABLE static double rollRemaining(double seconds);
  static double rollSeconds();
};

}  // namespace orvin::editor
