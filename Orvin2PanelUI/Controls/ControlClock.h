// ControlClock: the clock the panel's controls wait on (a progress header's late explanation, a
// toast's leaving), so that tests move their time with a virtual clock instead of sleeping.
//
// The panel hands its views one per panel; a control given none waits on the process's steady
// clock (steady()). Timers started through it run their callbacks on the GUI thread. GUI thread.
#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace platform {
class Sleeper;
}
namespace varda::panelkit {
class PanelClockTimers;
}

namespace orvin2 {

class ControlClock : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("the panel hands its views their clock")

 public:
  // `sleeper` must outlive the clock.
  explicit ControlClock(platform::Sleeper& sleeper, QObject* parent = nullptr);
  ~ControlClock() override;

  // The steady clock of the process, for controls whose panel handed them none.
  static ControlClock& steady();

  varda::panelkit::PanelClockTimers& timers() { return *timers_; }

 private:
  std::unique_ptr<varda::panelkit::PanelClockTimers> timers_;
};

}  // namespace orvin2
