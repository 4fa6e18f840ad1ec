// The print shortcut monitor's cost on the application's key presses: a press of a key no shortcut
// binds (typing "a" into the focused control) sent to a shown, focused panel window whose root holds
// the monitor (matching on, the bindings read from the stored settings as the panel reads them on
// every press that reaches the matching), against the same press in the same window without one.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>

#include <memory>

#include "Orvin2PanelUI/Models/Settings/PrintShortcutBindings.h"
#include "Orvin2PanelUI/PanelShell/Sheets/PanelPrintShortcutMonitor.h"
#include "Orvin2PanelUI/PanelShell/Sheets/PanelPrintShortcuts.h"
#include "Platform/Defaults/Defaults.h"
#include "bench/Orvin2PanelUI/BenchApplication.h"

namespace {

// A shown window with the focus on a control of its own.
struct FocusedWindow {
  FocusedWindow() {
    window.resize(342, 765);
    control.setParentItem(window.contentItem());
    window.show();
    window.requestActivate();
    for (int turn = 0; turn < 100 && QGuiApplication::focusWindow() != &window; ++turn) {
      QCoreApplication::processEvents();
    }
    control.forceActiveFocus();
  }
  void press() {
    QKeyEvent event(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QGuiApplication::sendEvent(&window, &event);
    benchmark::DoNotOptimize(event.isAccepted());
  }

  QQuickWindow window;
  QQuickItem control;
};

void BM_KeyPressWithoutMonitor(benchmark::State& state) {
  benchsupport::panelBenchApplication();
  FocusedWindow shown;
  for (auto _ : state) shown.press();
}
BENCHMARK(BM_KeyPressWithoutMonitor);

void BM_KeyPressThroughMonitor(benchmark::State& state) {
  benchsupport::panelBenchApplication();
  auto stored = std::make_shared<platform::Defaults>(platform::Defaults::inMemory("bench.print-shortcuts"));
  orvin2::PanelPrintShortcuts::Services services;
  services.bindings = [stored] {
    return orvin2::PrintShortcutBindings::load(
        stored->string(orvin2::PrintShortcutBindings::kDefaultsKey).value_or(std::string()));
  };
  services.isQueueProcessing = [] { return false; };
  orvin2::PanelPrintShortcuts shortcuts(std::move(services));
  FocusedWindow shown;
  orvin2::PanelPrintShortcutMonitor monitor(shown.window.contentItem());
  monitor.setShortcuts(&shortcuts);
  monitor.setMatchesKeys(true);
  for (auto _ : state) shown.press();
}
BENCHMARK(BM_KeyPressThroughMonitor);

}  // namespace
