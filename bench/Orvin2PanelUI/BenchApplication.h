// The one Qt application object of the panel's benchmark program: made by the first of its Qt
// benchmarks to run (offscreen, software Qt Quick, the basic render loop) and found by the others.
// Never destroyed: Qt's own globals go before the program's statics at exit, and an application
// object destroyed after them crashes.
#pragma once

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>

#include <benchmark/benchmark.h>

#include <stdlib.h>

namespace benchsupport {

inline QGuiApplication& panelBenchApplication() {
  if (auto* existing = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return *existing;
  static int argc = 1;
  static char name[] = "Orvin2PanelUIBench";
  static char* argv[] = {name, nullptr};
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ::setenv("QT_QUICK_BACKEND", "software", 0);
  ::setenv("QSG_RENDER_LOOP", "basic", 0);
  static auto* app = new QGuiApplication(argc, argv);
  return *app;
}

// One step of a list scrolled a screen at a time: the list moves down by its own height, back to
// the top past `range` (its content height less its height), and the window draws the new frame.
inline void scrollOneScreen(QQuickWindow& window, QQuickItem& list, double range, double& y) {
  y += list.height();
  if (y > range) y = 0;
  list.setProperty("contentY", y);
  const QImage frame = window.grabWindow();
  benchmark::DoNotOptimize(frame.constBits());
}

}  // namespace benchsupport
