// Orvin2Wire: the product's side of the panel wire: how the helper is packaged, the product's
// bundle identifier, the helper paths derived from the packaging, the helper's own build, and the
// opcodes the panel accepts from the helper.
//
// Both processes use it. The helper installs itself, finds its folder and serves its socket with
// packaging() and paths(); the panel's helper client installs and starts the helper with the same
// two, sends bundleIdentifier() in every hello, builds its frame reassembler with recognizes() and
// checks the helper's build against a command's minimum with helperSupports() before sending it.
//
// A namespace of constants with no instances. Each constant is built once on first use, thread-safe,
// and never changes; every member may be called from any thread. The packaging and the identifier
// are the product's own constants and pass the kit's rules; a change that broke them is a
// programming error that ends the program the first time they are used.
#pragma once

#include <set>
#include <string_view>

#include "Orvin2Shared/PanelWire/Orvin2Command.h"
#include "VardaAAXPanelKit/AAXPanelIdentity/PanelDaemonPackaging.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelBundleIdentifier.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelOpcode.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelPaths.h"

namespace orvin2 {

class Orvin2Wire final {
 public:
  Orvin2Wire() = delete;

  // The plug-in's bundle identifier, as the panel declaration gives it to the host: the product the
  // panel names in every hello and the helper admits.
  static constexpr std::string_view kProductIdentifier = "com.varda-co.aax.orvin2panel";
  // The helper app's own bundle identifier, distinct from the product's.
  static constexpr std::string_view kHelperBundleIdentifier = "com.varda-co.orvin2.panel-helper";
  // The product's folder in the user's Application Support folder (and its preferences domain),
  // which holds the helper folder and the logs.
  static constexpr std::string_view kContainerName = "com.varda-co.orvin2";
  static constexpr std::string_view kHelperProductName = "orvin2-panel-daemon";
  static constexpr std::string_view kHelperDisplayName = "Orvin Extension";
  static constexpr std::string_view kHelperExecutableName = "orvin2-panel-daemon";
  static constexpr std::string_view kFallbackSocketFileName = "orvin2-panel.sock";
  // The build this helper reports in its handshake answer.
  static constexpr std::string_view kHelperBuild = "0.8.0";

  // The helper's six names under the kit's packaging rules.
  static const varda::panelkit::PanelDaemonPackaging& packaging();
  // The product's bundle identifier, which the panel names in every hello and the helper admits.
  static const varda::panelkit::PanelBundleIdentifier& bundleIdentifier();
  // The helper's folder, socket, lock file and installed app, from packaging().
  static const varda::panelkit::PanelPaths& paths();

  // The kit's reserved opcodes and the eleven product opcodes: 22 values.
  static const std::set<varda::panelkit::PanelOpcode>& knownOpcodes();
  // Whether the panel accepts a frame with `opcode` from the helper: membership of knownOpcodes().
  static bool recognizes(varda::panelkit::PanelOpcode opcode);

  // The opcode that carries `command`.
  static constexpr varda::panelkit::PanelOpcode opcode(Orvin2Command command) {
    return varda::panelkit::PanelOpcode(opcodeByte(command));
  }

  // Whether a helper whose handshake answer gave `build` understands `command`: always for a
  // command without a minimum build; otherwise the kit's build comparison with the minimum, so a
  // build text that does not parse never qualifies.
  static bool helperSupports(std::string_view build, Orvin2Command command);
};

}  // namespace orvin2
