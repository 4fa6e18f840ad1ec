// ProToolsFocus: brings the workstation to the front and makes sure it got there.
//
// Keyboard input posted to the system's input stream reaches the workstation only while it is the
// frontmost application, so every driver that types or clicks calls bringToFront first and sends
// nothing when it answers false. Avid Link, a companion application that may take the front while
// the helper works, is hidden when it holds the front at an attempt.
//
// One object per process (through AXUIAutomator). Stateless apart from its collaborators; any
// thread may call. Waits go through the injected Sleeper.
#pragma once

#include <stop_token>
#include <string_view>

#include "Platform/Concurrency/Sleeper.h"

namespace orvin2 {

class ProToolsAppIdentity;

class ProToolsFocus {
 public:
  static constexpr std::string_view kAvidLink = "com.avid.link";

  // How hard bringToFront tries: `attempts` activations (at least one), each checked at once and
  // then every `pollMs` until `waitMs` have passed (0 or less: no waiting).
  struct Policy {
    int attempts = 3;
    int waitMs = 666;
    int pollMs = 100;
  };
  // Every caller but the bounce dialog driver.
  static constexpr Policy kStandard{.attempts = 3, .waitMs = 666, .pollMs = 100};
  static constexpr Policy kBounceDialog{.attempts = 3, .waitMs = 700, .pollMs = 100};

  ProToolsFocus(ProToolsAppIdentity& identity, platform::Sleeper& sleeper);

  ProToolsFocus(const ProToolsFocus&) = delete;
  ProToolsFocus& operator=(const ProToolsFocus&) = delete;

  // Asks the running workstation (the oldest application with the resolved identifier) to come
  // to the front; does nothing when none runs.
  void activate();

  // When Avid Link holds the front: hides it, logs, activates the workstation and answers true.
  bool recoverFromAvidLinkIfNeeded();

  // True as soon as a workstation (either candidate) is frontmost; false when the attempts ran out
  // (logged) or `stop` was requested (not logged). Worst case with kStandard: about 2.1 s.
  bool bringToFront(Policy policy, std::stop_token stop = {});

 private:
  ProToolsAppIdentity& identity_;
  platform::Sleeper& sleeper_;
};

}  // namespace orvin2
