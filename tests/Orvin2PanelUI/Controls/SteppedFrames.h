// A test's own animation clock for the GUI thread: the views' QML animations move only when the
// test steps it, so a transition can be looked at frame by frame on any machine.
#pragma once

#include <QAbstractAnimation>
#include <QCoreApplication>
#include <QObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QUrl>

#include <algorithm>
#include <memory>

namespace orvin2 {

// The animation clock of the GUI thread, moved on only by step(). Animations that start are
// registered with the clock through the event loop, so every frame lets posted events through
// first.
class SteppedFrames : public QAnimationDriver {
 public:
  SteppedFrames() { install(); }
  ~SteppedFrames() override { uninstall(); }
  // Since the clock last started, as the animation timer takes it.
  qint64 elapsed() const override { return now_ - startedAt_; }
  // Moves the clock on by `milliseconds` in frames of 16 ms or less.
  void step(int milliseconds) {
    while (milliseconds > 0) {
      QCoreApplication::processEvents();
      const int frame = std::min(milliseconds, 16);
      now_ += frame;
      milliseconds -= frame;
      advance();
    }
    QCoreApplication::processEvents();
  }

 protected:
  void start() override {
    startedAt_ = now_;
    QAnimationDriver::start();
  }

 private:
  qint64 now_ = 0;
  qint64 startedAt_ = 0;
};

// Keeps the QML animation timer of `engine`'s views going for as long as the result lives, for a
// test that looks at several animations one after the other: once that timer stops, Qt counts the
// time to its next start on the wall clock, so an animation started after the test has drawn frames
// or run timers for a while would leap ahead of the stepped clock.
inline std::unique_ptr<QObject> keepQmlAnimationsGoing(QQmlEngine& engine) {
  QQmlComponent component(&engine);
  component.setData("import QtQuick\nItem { NumberAnimation on opacity { from: 1; to: 1; duration: 1000; loops: Animation.Infinite } }",
                    QUrl());
  return std::unique_ptr<QObject>(component.create());
}

}  // namespace orvin2
