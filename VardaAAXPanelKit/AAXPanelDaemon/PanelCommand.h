// PanelCommand: a helper's commands declared as one enumeration whose values are its product
// opcodes, served by one function that receives the command and the request.
//
// A helper that needs no router of its own declares `enum class MyCommand : std::uint8_t` with its
// opcodes as values, lists every value once by specialising PanelCommandCases, and builds a
// PanelClosureRouter with makePanelCommandRouter(). The kit's generic serve entry is built on this
// mapping; this product's helper has its own router and does not use it.
//
//   enum class Command : std::uint8_t { scan = 0x03, tidy = 0x04 };
//   template <> struct varda::panelkit::PanelCommandCases<Command> {
//     static constexpr std::array all{Command::scan, Command::tidy};
//   };
//   auto router = makePanelCommandRouter<Command>(onCancel, onShutdown, run);
//
// Thread safety: the mapping itself holds no state. The router it builds is immutable (see
// PanelClosureRouter); `run` is called for several requests at once, from the server's request
// threads, and must be safe to run concurrently with itself.
#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <type_traits>
#include <utility>

#include "Platform/Coding/Value.h"
#include "VardaAAXPanelKit/AAXPanelDaemon/PanelClosureRouter.h"
#include "VardaAAXPanelKit/AAXPanelDaemon/PanelDaemonRequest.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelOpcode.h"

namespace varda::panelkit {

// Lists every value of a command enumeration in a fixed order. A helper specialises it with a
// static member `all`, an array (or any container usable in a range-for) of the enumeration's
// values. Left undefined so that an enumeration without a list is not a PanelCommand.
template <typename Command>
struct PanelCommandCases;

// An enumeration with an unsigned 8-bit underlying type whose values are listed by
// PanelCommandCases. Its values are compared and ordered as enumerations are.
template <typename Command>
concept PanelCommand = std::is_enum_v<Command> &&
                       std::same_as<std::underlying_type_t<Command>, std::uint8_t> &&
                       requires {
                         { *std::begin(PanelCommandCases<Command>::all) } -> std::convertible_to<Command>;
                         std::end(PanelCommandCases<Command>::all);
                       };

// The opcode a command is served under: the one whose raw value is the command's raw value.
template <PanelCommand Command>
constexpr PanelOpcode panelCommandOpcode(Command command) {
  return PanelOpcode(static_cast<std::uint8_t>(command));
}

// The function that does the work of every command: it receives the command and the request and
// returns the reply body. What it throws reaches the server unchanged (see PanelClosureRouter).
template <PanelCommand Command>
using PanelCommandRun = std::function<platform::Data(Command, const PanelDaemonRequest&)>;

// Binds, for every listed value in the list's order, the value's opcode to a command that calls
// `run` with that value and the request. A later value with the same opcode replaces the earlier
// binding. An empty list gives an empty map. Reserved opcodes are kept: the router refuses them.
template <PanelCommand Command>
std::map<PanelOpcode, PanelClosureRouter::Command> panelCommandMap(const PanelCommandRun<Command>& run) {
  std::map<PanelOpcode, PanelClosureRouter::Command> commands;
  for (const Command command : PanelCommandCases<Command>::all) {
    commands.insert_or_assign(panelCommandOpcode(command),
                              [run, command](const PanelDaemonRequest& request) { return run(command, request); });
  }
  return commands;
}

// The closure router that serves every command of `Command` through `run`, with onCancel and
// onShutdown handed through. Throws PanelClosureRouter::Error: noCommands when the enumeration
// lists no value, reservedOpcode (the smallest offending opcode) when a value is an opcode the kit
// reserves for itself.
template <PanelCommand Command>
std::shared_ptr<PanelClosureRouter> makePanelCommandRouter(PanelClosureRouter::OnCancel onCancel,
                                                           PanelClosureRouter::OnShutdown onShutdown,
                                                           PanelCommandRun<Command> run) {
  return std::make_shared<PanelClosureRouter>(panelCommandMap<Command>(run), std::move(onCancel),
                                              std::move(onShutdown));
}

}  // namespace varda::panelkit
