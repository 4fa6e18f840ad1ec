// PanelMotion: the shell's shared curves (AppMotion) in the terms the QML animations take, so that
// the views' motion pieces (StructuralBehavior, MicroFeedbackBehavior, FadeMotion, NumericText) move
// alike and follow AppMotion when it changes.
//
// A spring of AppMotion is given by its response (seconds per undamped period) and its damping
// fraction; platform::steppedSpring turns the two into the numbers of a QML SpringAnimation that
// overshoots and settles as that spring does. A QML singleton of constants; GUI thread.
#pragma once

#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include "Orvin2PanelUI/Navigation/AppMotion.h"
#include "Platform/Motion/SteppedSpring.h"

namespace orvin2 {

// The SpringAnimation parameters of `motion`.
platform::SteppedSpring steppedSpring(const SpringMotion& motion);

class PanelMotion : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(double structuralSpring READ structuralSpring CONSTANT)
  Q_PROPERTY(double structuralDamping READ structuralDamping CONSTANT)
  Q_PROPERTY(int structuralSettleDuration READ structuralSettleDuration CONSTANT)
  Q_PROPERTY(int microFeedbackDuration READ microFeedbackDuration CONSTANT)

 public:
  explicit PanelMotion(QObject* parent = nullptr) : QObject(parent) {}

  double structuralSpring() const { return steppedSpring(AppMotion::structural).spring; }
  double structuralDamping() const { return steppedSpring(AppMotion::structural).damping; }
  // Milliseconds: about how long the structural spring takes to come to rest (its response and a
  // half), for the timed animations drawn on its curve.
  int structuralSettleDuration() const;
  // Milliseconds.
  int microFeedbackDuration() const;

  // A spring of its own (the tour card's): {"spring", "damping"} for a SpringAnimation.
  Q_INVOKABLE QVariantMap spring(double response, double dampingFraction) const;
};

}  // namespace orvin2
