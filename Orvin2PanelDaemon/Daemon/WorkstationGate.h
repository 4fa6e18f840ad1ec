// WorkstationGate: the helper's one first-come, first-served gate for driving the workstation's
// user interface.
//
// Several requests may drive the workstation at once: a job (import, organize, export, template
// read) holds the run slot, while route discovery and routing retry run on their own request
// threads beside it. Gestures of two of them must never interleave: a dialog one has opened would
// receive the other's keys, a menu one has pulled down would swallow the other's click. So every
// piece of work that drives the workstation's user interface (Accessibility actions and attribute
// changes, synthetic keys and clicks, window and menu navigation) takes this gate for each gesture
// sequence: the run of gestures that must find the interface as its own earlier gestures left it
// (open a window or dialog, set its controls, confirm or close it, and wait for the result),
// releasing it as soon as the sequence ends so that other work can take its turn between two
// sequences. Reading through the scripting interface takes no gate: such reads stay concurrent with
// each other and with a sequence in progress. A sequence never takes the gate twice (it is not
// re-entrant) and never waits for another request while it holds it.
//
// The gate is a platform::FifoGate: sequences run in the order they asked for the gate, a waiter
// whose stop token is triggered leaves the queue at once with platform::CancellationError without
// disturbing the others, and releasing hands the gate straight to the longest waiter. The
// composition root (DaemonContainer) owns the helper's only instance and hands it to the drivers.
//
// Thread-safe; the gate outlives every ticket and every waiter (the container keeps it for the
// life of the process).
#pragma once

#include "Platform/Concurrency/FifoGate.h"

namespace orvin2 {

using WorkstationGate = platform::FifoGate;

}  // namespace orvin2
