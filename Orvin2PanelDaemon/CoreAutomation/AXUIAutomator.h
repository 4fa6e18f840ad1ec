// AXUIAutomator: the helper's hold on the workstation's user interface, one per process.
//
// It owns the small types every driver is written with, all over the same accessibility backend,
// workspace registry, input poster and clock: the queries (AXQuery), which workstation to drive
// (ProToolsAppIdentity), focus (ProToolsFocus), keyboard and mouse synthesis (KeyboardEvents,
// MouseEvents) and the workstation's dialogs and readers (ProToolsAX). The composition root builds
// it once over the real platform layers; tests build it over an in-memory tree, a recording poster
// and a VirtualClock. The platform layers must outlive it.
//
// Threads: its parts document their own thread safety; handing them out is safe from any thread.
#pragma once

#include <memory>

#include "Orvin2PanelDaemon/CoreAutomation/AXQuery.h"
#include "Orvin2PanelDaemon/CoreAutomation/KeyboardEvents.h"
#include "Orvin2PanelDaemon/CoreAutomation/MouseEvents.h"
#include "Orvin2PanelDaemon/CoreAutomation/ProToolsAX.h"
#include "Orvin2Shared/ProTools/ProToolsAppIdentity.h"
#include "Orvin2Shared/ProTools/ProToolsFocus.h"
#include "Platform/Accessibility/Backend.h"
#include "Platform/Concurrency/Sleeper.h"
#include "Platform/Events/InputPoster.h"
#include "Platform/Events/KeyLayout.h"
#include "Platform/Workspace/Workspace.h"

namespace orvin2 {

class AXUIAutomator {
 public:
  struct Platform {
    platform::ax::Backend& backend;
    platform::Workspace workspace;
    platform::InputPoster& poster;
    platform::Sleeper& sleeper;
    // The keyboard layout typing goes through (copied).
    platform::KeyLayout layout = platform::KeyLayout::usAnsi();
    // How this process shows itself (the helper: no user interface).
    ProToolsAppIdentity::Surface surface = {};
  };

  explicit AXUIAutomator(Platform platform);

  AXUIAutomator(const AXUIAutomator&) = delete;
  AXUIAutomator& operator=(const AXUIAutomator&) = delete;

  AXQuery& query() { return query_; }
  const AXQuery& query() const { return query_; }
  ProToolsAppIdentity& identity() { return identity_; }
  ProToolsFocus& focus() { return focus_; }
  KeyboardEvents& keyboard() { return keyboard_; }
  MouseEvents& mouse() { return mouse_; }
  ProToolsAX& ax() { return ax_; }
  platform::Sleeper& sleeper() const { return sleeper_; }
  platform::ax::Backend& backend() const { return query_.backend(); }
  const platform::Workspace& workspace() const { return query_.workspace(); }

 private:
  platform::Sleeper& sleeper_;
  const platform::KeyLayout layout_;
  AXQuery query_;
  ProToolsAppIdentity identity_;
  ProToolsFocus focus_;
  KeyboardEvents keyboard_;
  MouseEvents mouse_;
  ProToolsAX ax_;
};

}  // namespace orvin2
