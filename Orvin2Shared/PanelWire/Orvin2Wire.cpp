#include "Orvin2Shared/PanelWire/Orvin2Wire.h"

#include <string>

#include "VardaAAXPanelKit/AAXPanelWire/PanelWire.h"

namespace orvin2 {

using varda::panelkit::PanelBundleIdentifier;
using varda::panelkit::PanelDaemonPackaging;
using varda::panelkit::PanelOpcode;
using varda::panelkit::PanelPaths;

namespace {

// noexcept: a constant that breaks the kit's rules ends the program on first use.
PanelDaemonPackaging makePackaging() noexcept {
  return PanelDaemonPackaging::make(std::string(Orvin2Wire::kHelperProductName),
                                    std::string(Orvin2Wire::kHelperDisplayName),
                                    std::string(Orvin2Wire::kHelperBundleIdentifier),
                                    std::string(Orvin2Wire::kHelperExecutableName),
                                    std::string(Orvin2Wire::kContainerName),
                                    std::string(Orvin2Wire::kFallbackSocketFileName));
}

PanelBundleIdentifier makeBundleIdentifier() noexcept {
  return PanelBundleIdentifier::make(Orvin2Wire::kProductIdentifier).value();
}

}  // namespace

const PanelDaemonPackaging& Orvin2Wire::packaging() {
  static const PanelDaemonPackaging packaging = makePackaging();
  return packaging;
}

const PanelBundleIdentifier& Orvin2Wire::bundleIdentifier() {
  static const PanelBundleIdentifier identifier = makeBundleIdentifier();
  return identifier;
}

const PanelPaths& Orvin2Wire::paths() {
  static const PanelPaths paths = PanelPaths::from(packaging());
  return paths;
}

const std::set<PanelOpcode>& Orvin2Wire::knownOpcodes() {
  static const std::set<PanelOpcode> known = [] {
    std::set<PanelOpcode> opcodes = PanelOpcode::reservedByKit();
    for (const auto& entry : platform::casesOf<Orvin2Command>()) opcodes.insert(opcode(entry.value));
    return opcodes;
  }();
  return known;
}

bool Orvin2Wire::recognizes(PanelOpcode opcode) { return knownOpcodes().contains(opcode); }

bool Orvin2Wire::helperSupports(std::string_view build, Orvin2Command command) {
  const auto minimum = minimumHelperBuild(command);
  return !minimum || varda::panelkit::PanelWire::buildIsAtLeast(build, *minimum);
}

}  // namespace orvin2
