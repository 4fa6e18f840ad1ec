// FakeDesktop: the desktop of an automation test: which application is in front, which are
// hidden, and how applications answer activation.
//
// It registers the workstation, Avid Link and "another app" in a workspace registry of its own
// (all under this test process's pid, each with the desktop's endpoint), serves their "activate"
// and "hide" requests through a LocalEndpointClient on the test's clock, and keeps the desktop
// record (frontmost) the real Workspace reads. Switches make the workstation refuse activations,
// Avid Link take the front after each activation, and another application take the front.
//
// Thread-safe: requests come from the code under test's thread, switches from the test's.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Platform/Accessibility/EndpointService.h"
#include "Platform/Accessibility/LocalEndpointClient.h"
#include "Platform/Concurrency/Sleeper.h"
#include "Platform/Workspace/RunningApplicationRegistration.h"
#include "Platform/Workspace/Workspace.h"

namespace orvin2::testsupport {

class FakeDesktop final : public platform::ax::EndpointService {
 public:
  static constexpr const char* kProTools = "com.avid.ProTools";
  static constexpr const char* kProToolsDeveloper = "com.avid.ProToolsDeveloper";
  static constexpr const char* kAvidLink = "com.avid.link";
  static constexpr const char* kOtherApp = "org.orvin.standin.other";

  // A desktop in `folder` (the registry folder is made in it) on `sleeper`'s time, with the
  // applications in `running` registered (the workstation by default) and none in front.
  FakeDesktop(const std::filesystem::path& folder, platform::Sleeper& sleeper,
              std::vector<std::string> running = {kProTools, kAvidLink, kOtherApp});
  ~FakeDesktop() override;

  // The workspace the code under test reads (registry, desktop record, requests).
  const platform::Workspace& workspace() const { return workspace_; }
  pid_t pid() const;

  // Puts `bundleIdentifier` in front (nothing: no application in front).
  void setFrontmost(const std::optional<std::string>& bundleIdentifier);
  std::optional<std::string> frontmost() const;

  // The workstation refuses the next `count` activations.
  void refuseActivations(int count);
  // Avid Link takes the front right after each accepted activation, `count` times.
  void avidLinkStealsFront(int count);
  // Registers `bundleIdentifier` as running (or removes it).
  void setRunning(const std::string& bundleIdentifier, bool running);

  int activationRequests() const;
  std::vector<std::string> hidden() const;

  void handle(const platform::ax::EndpointRequest& request, platform::ax::EndpointResponder responder) override;

 private:
  platform::Workspace workspace_;
  std::shared_ptr<platform::ax::LocalEndpointClient> client_;
  std::filesystem::path endpoint_;
  mutable std::mutex mutex_;
  std::vector<std::pair<std::string, platform::RunningApplicationRegistration>> registrations_;
  int refusals_ = 0;
  int steals_ = 0;
  int activations_ = 0;
  std::vector<std::string> hidden_;
};

}  // namespace orvin2::testsupport
