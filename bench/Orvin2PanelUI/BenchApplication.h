// The one Qt application object of the panel's benchmark program: made by the first of its Qt
// benchmarks to run (offscreen, software Qt Quick, the basic render loop) and found by the others.
// Never destroyed: Qt's own globals go before the program's statics at exit, and an application
// object destroyed after them crashes.
#pragma once

#include <QCoreApplication>
#include <QGuiApplication>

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

}  // namespace benchsupport
