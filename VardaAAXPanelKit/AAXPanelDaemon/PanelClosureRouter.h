// PanelClosureRouter: a ready PanelDaemonRouter assembled from functions, for a helper that needs
// no router of its own.
//
// It binds product opcodes to command functions and calls one function when the panel cancels a
// request and one when a panel asks the helper to shut down. A command takes a PanelDaemonRequest
// and returns the reply body; what it throws reaches the server unchanged (a PanelRouterFailure
// with its own code, platform::CancellationError, or anything else as the kit's generic router
// failure). This product's helper routes with its own command router; the kit's generic serve
// entries are built on this one.
//
// Thread safety: nothing changes after construction and no lock is taken, so route(), cancel() and
// shutdownWhenIdle() may run concurrently from any threads; the functions given must be safe to run
// concurrently with each other and with themselves. Each runs on the thread that calls into the
// router.
#pragma once

#include <functional>
#include <map>
#include <stdexcept>

#include "VardaAAXPanelKit/AAXPanelDaemon/PanelDaemonRequest.h"
#include "VardaAAXPanelKit/AAXPanelDaemon/PanelDaemonRouter.h"

namespace varda::panelkit {

class PanelClosureRouter final : public PanelDaemonRouter {
 public:
  using Command = std::function<platform::Data(const PanelDaemonRequest&)>;
  using OnCancel = std::function<void(std::uint64_t requestId)>;
  using OnShutdown = std::function<void()>;

  // Why a router cannot be built. Equal when the case and the opcode are equal.
  class Error : public std::logic_error {
   public:
    enum class Kind {
      reservedOpcode,  // a command is bound to an opcode the kit keeps for itself: opcode()
      noCommands,      // no command is bound at all
    };

    static Error reservedOpcode(PanelOpcode opcode);
    static Error noCommands();

    Kind kind() const { return kind_; }
    PanelOpcode opcode() const { return opcode_; }

    friend bool operator==(const Error& a, const Error& b) { return a.kind_ == b.kind_ && a.opcode_ == b.opcode_; }

   private:
    Error(Kind kind, PanelOpcode opcode, const char* what);

    Kind kind_;
    PanelOpcode opcode_;
  };

  // The code and message route() refuses an opcode with when no command is bound to it.
  static constexpr const char* kUnhandledOpcodeCode = "unhandledOpcode";
  static constexpr const char* kUnhandledOpcodeMessage = "no command is bound to this opcode";

  // Throws Error::noCommands for an empty map and Error::reservedOpcode, carrying the smallest
  // offending value, when any bound opcode is reserved by the kit.
  PanelClosureRouter(std::map<PanelOpcode, Command> commands, OnCancel onCancel, OnShutdown onShutdown);
  // The same for one command bound to `opcode`.
  PanelClosureRouter(PanelOpcode opcode, OnCancel onCancel, OnShutdown onShutdown, Command run);

  // Runs the command bound to `opcode`. Throws PanelRouterFailure("unhandledOpcode", ...) when
  // there is none; platform::CancellationError without calling the command when stop was already
  // requested, and in place of the reply when stop was requested while the command ran; and
  // whatever the command throws, unchanged.
  platform::Data route(PanelOpcode opcode, std::uint64_t requestId, const platform::Data& payload,
                       const Progress& progress, std::stop_token stop) override;

  // Call onCancel / onShutdown and return when they have; an exception they throw is swallowed, as
  // the server requires of these two.
  void cancel(std::uint64_t requestId) noexcept override;
  void shutdownWhenIdle() noexcept override;

 private:
  std::map<PanelOpcode, Command> commands_;
  OnCancel onCancel_;
  OnShutdown onShutdown_;
};

}  // namespace varda::panelkit
