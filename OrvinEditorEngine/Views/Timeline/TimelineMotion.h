// TimelineMotion: the timeline's one spring, the card spring (response 0.4 s, damping fraction
// 0.82), in the numbers a QML SpringAnimation takes, so that lanes and rows sliding to a new order,
// a card lifting and its trim grips all move on it. A QML singleton of constants; GUI thread.
#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace orvin::editor {

class TimelineMotion : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(double cardSpring READ cardSpring CONSTANT)
  Q_PROPERTY(double cardDamping READ cardDamping CONSTANT)

 public:
  static constexpr double cardResponse = 0.4;
  static constexpr double cardDampingFraction = 0.82;

  explicit TimelineMotion(QObject* parent = nullptr) : QObject(parent) {}

  static double cardSpring();
  static double cardDamping();
};

}  // namespace orvin::editor
