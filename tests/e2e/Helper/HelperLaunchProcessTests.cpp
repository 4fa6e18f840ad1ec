// The panel's launcher with the real helper: the assembled helper app, found as the packaged copy,
// is validated under the product's packaging, installed into temporary XDG folders and started in
// its own session; the panel's transport then connects to it and completes the handshake.
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "VardaAAXPanelKit/AAXPanel/PanelClientTransportError.h"
#include "VardaAAXPanelKit/AAXPanel/PanelHelperLauncher.h"
#include "VardaAAXPanelKit/AAXPanel/PanelUnixClientTransportFactory.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelFrameReassembler.h"
#include "tests/e2e/Helper/HelperProcessFixture.h"

namespace orvin2::e2e {
namespace {

using varda::panelkit::PanelClientTransport;
using varda::panelkit::PanelClientTransportError;
using varda::panelkit::PanelHelperLauncher;
using varda::panelkit::PanelHelperSignaturePolicy;
using varda::panelkit::PanelUnixClientTransportFactory;

// Connects once the helper listens (it needs a moment after its start), at most for 20 s.
std::unique_ptr<PanelClientTransport> launchTestConnectWhenListening(const PanelUnixClientTransportFactory& factory,
                                                                     const fs::path& socket) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < giveUp) {
    try {
      return factory.connect(socket);
    } catch (const PanelClientTransportError&) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  return nullptr;
}

// The first frame the transport delivers, waiting at most 20 s.
std::optional<PanelFrame> launchTestNextFrame(PanelClientTransport& transport) {
  varda::panelkit::PanelFrameReassembler reassembler;
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < giveUp) {
    const platform::Data bytes = transport.read();
    const auto frames = reassembler.append(bytes);
    if (!frames.empty()) return frames.front();
    if (bytes.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return std::nullopt;
}

TEST_F(HelperProcessTest, ThePanelsLauncherInstallsAndStartsTheRealHelperWhichAnswersOverThePanelsTransport) {
  int shutdowns = 0;
  PanelHelperLauncher launcher(Orvin2Wire::paths(), Orvin2Wire::packaging(), PanelHelperSignaturePolicy::development(),
                               {kHelperBundle}, std::nullopt, "com.varda.Orvin2.panel", [&shutdowns] { ++shutdowns; });

  const pid_t pid = launcher.installAndStartProcess();

  EXPECT_EQ(::getsid(pid), pid);
  const auto installed = launcher.installer().installedIdentity();
  EXPECT_EQ(installed, launcher.installer().validator().validate(kHelperBundle));
  EXPECT_EQ(installed.bundleVersion, "0.8.0");
  const PanelUnixClientTransportFactory factory(std::chrono::milliseconds(200), ::geteuid());
  const auto transport = launchTestConnectWhenListening(factory, socket());
  ASSERT_NE(transport, nullptr) << "the started helper never listened";
  EXPECT_EQ(transport->peerUserIdentifier(), ::geteuid());
  const platform::Data hello = helloFrame(1).encoded();
  ASSERT_EQ(transport->write(hello), hello.size());
  const auto ack = launchTestNextFrame(*transport);
  ASSERT_TRUE(ack.has_value());
  ASSERT_EQ(ack->opcode, PanelOpcode::helloAck);
  EXPECT_EQ(PanelCodec::decode<varda::panelkit::PanelHelloAck>(ack->payload).daemonBuild, "0.8.0");
  transport->close();
  ::kill(pid, SIGKILL);
  EXPECT_EQ(shutdowns, 1);  // the first install; nothing ran before it
}

}  // namespace
}  // namespace orvin2::e2e
