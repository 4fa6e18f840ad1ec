#include "VardaAAXPanelKit/AAXPanelDaemon/PanelClosureRouter.h"

#include <utility>

#include "Platform/Concurrency/CancellationError.h"
#include "VardaAAXPanelKit/AAXPanelDaemon/PanelRouterFailure.h"

namespace varda::panelkit {

PanelClosureRouter::Error PanelClosureRouter::Error::reservedOpcode(PanelOpcode opcode) {
  return Error(Kind::reservedOpcode, opcode, "A command is bound to an opcode the kit reserves.");
}

PanelClosureRouter::Error PanelClosureRouter::Error::noCommands() {
  return Error(Kind::noCommands, PanelOpcode(), "No command is bound.");
}

PanelClosureRouter::Error::Error(Kind kind, PanelOpcode opcode, const char* what)
    : std::logic_error(what), kind_(kind), opcode_(opcode) {}

PanelClosureRouter::PanelClosureRouter(std::map<PanelOpcode, Command> commands, OnCancel onCancel,
                                       OnShutdown onShutdown)
    : commands_(std::move(commands)), onCancel_(std::move(onCancel)), onShutdown_(std::move(onShutdown)) {
  if (commands_.empty()) throw Error::noCommands();
  // The map is ordered by raw value, so the first reserved opcode met is the smallest.
  for (const auto& [opcode, command] : commands_) {
    if (PanelOpcode::isReservedByKit(opcode)) throw Error::reservedOpcode(opcode);
  }
}

PanelClosureRouter::PanelClosureRouter(PanelOpcode opcode, OnCancel onCancel, OnShutdown onShutdown, Command run)
    : PanelClosureRouter(std::map<PanelOpcode, Command>{{opcode, std::move(run)}}, std::move(onCancel),
                         std::move(onShutdown)) {}

platform::Data PanelClosureRouter::route(PanelOpcode opcode, std::uint64_t requestId, const platform::Data& payload,
                                         const Progress& progress, std::stop_token stop) {
  const auto found = commands_.find(opcode);
  if (found == commands_.end()) throw PanelRouterFailure(kUnhandledOpcodeCode, kUnhandledOpcodeMessage);
  platform::checkCancellation(stop);
  platform::Data reply = found->second(PanelDaemonRequest{opcode, requestId, payload, progress, stop});
  platform::checkCancellation(stop);
  return reply;
}

void PanelClosureRouter::cancel(std::uint64_t requestId) noexcept {
  try {
    if (onCancel_) onCancel_(requestId);
  } catch (...) {
  }
}

void PanelClosureRouter::shutdownWhenIdle() noexcept {
  try {
    if (onShutdown_) onShutdown_();
  } catch (...) {
  }
}

}  // namespace varda::panelkit
