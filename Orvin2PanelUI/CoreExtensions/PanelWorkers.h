// panelWorkers(): the thread pool the panel's blocking work runs on (its calls to the workstation's
// scripting interface and to the helper, its reads of the network and of the disk, its passes over
// dropped files), as QtConcurrent::run(&panelWorkers(), work).
//
// Never Qt's global pool. The panel lives in its host's process, where the global pool has as many
// threads as the process may use cores (one, on a single core) and is shared with the host and with
// Qt itself: Qt's raster painter splits a large fill over the global pool and waits for the pieces
// on the GUI thread. Work that waits there for the workstation would hold the painter, and with it
// the whole panel, until the workstation answered. This pool runs up to kMaximumPanelWorkers at once
// (work that waits takes a thread, not a core). It ends with the application object: once that is
// being destroyed (after its post routines have ended the calls waiting on the GUI thread), the
// work under way is waited for. Asked for first without an application object, or off its thread,
// the pool lasts as long as the process.
#pragma once

#include <QThreadPool>

namespace orvin2 {

inline constexpr int kMaximumPanelWorkers = 32;

QThreadPool& panelWorkers();

}  // namespace orvin2
