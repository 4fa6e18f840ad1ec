// The output device registries: the null registry's device and its change notices, the system
// registry on a machine whose sound server does not answer, and how PipeWire's node properties and
// default metadata read.
#include <gmock/gmock.h>

#include <stdlib.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>

#include "Platform/AudioOutput/NullAudioDeviceRegistry.h"
#include "Platform/AudioOutput/PipeWireDeviceRegistry.h"
#include "tests/Support/TemporaryFolder.h"

namespace platform {
namespace {

using ::testing::ElementsAre;

// Follows one observer through its life: registering, one notice, and cancelling, after which a
// further publish() must not reach it.
TEST(NullAudioDeviceRegistryTest, ListsTheNullOutputAsDefaultAndTellsObserversOfEachPublishedChange) {
  NullAudioDeviceRegistry registry;
  const AudioOutputDeviceList first = registry.devices();
  ASSERT_EQ(first.devices.size(), 1u);
  EXPECT_EQ(first.devices.front().uid, "null");
  EXPECT_EQ(first.devices.front().name, "No Output");
  EXPECT_EQ(first.devices.front().transport, AudioDeviceTransport::virtualDevice);
  EXPECT_EQ(first.systemDefaultUid, "null");

  // Atomic because the observer runs on the thread that calls publish(), not on the thread that
  // registered it.
  std::atomic<int> told{0};
  std::optional<AudioOutputDeviceList> seen;
  auto observation = registry.observe([&] {
    // The observer asks the registry for its list from inside the notice. So publish() must have
    // the new list in place, and must let devices() through, before it calls anyone.
    seen = registry.devices();
    ++told;
  });
  const AudioOutputDevice usb{.id = 7, .uid = "usb-interface", .name = "Interface", .transport = AudioDeviceTransport::usb};
  // Published from another thread, as the sound server's notices arrive.
  std::thread server([&] { registry.publish({.devices = {usb, NullAudioDeviceRegistry::nullDevice()}, .systemDefaultUid = "usb-interface"}); });
  // Joining orders the observer's write to `seen` before the reads below, which is why that
  // variable needs no lock of its own.
  server.join();
  EXPECT_EQ(told, 1);
  ASSERT_TRUE(seen);
  EXPECT_THAT(seen->devices, ElementsAre(usb, NullAudioDeviceRegistry::nullDevice()));
  EXPECT_EQ(seen->systemDefaultUid, "usb-interface");

  observation.cancel();
  registry.publish({});
  EXPECT_EQ(told, 1);
}

TEST(NullAudioDeviceRegistryTest, AnObserverMayCancelItselfWhileTheOthersAreCalled) {
  NullAudioDeviceRegistry registry;
  int first = 0;
  int second = 0;
  // Declared before observe() is called so that the lambda can name it. The capture is by
  // reference, so the callback sees the observation assigned afterwards rather than this empty
  // one.
  AudioDeviceRegistry::Observation own;
  own = registry.observe([&] {
    ++first;
    // The registration ends while its own callback is still running, so publish() has to cope with
    // its set of observers changing during the round.
    own.cancel();
  });
  auto other = registry.observe([&] { ++second; });
  registry.publish({});
  registry.publish({});
  EXPECT_EQ(first, 1);
  // The second observer hears both rounds: a cancellation in the middle of the first must not make
  // it miss a call or get one twice.
  EXPECT_EQ(second, 2);
}

TEST(AudioDeviceRegistryTest, WithoutASoundServerTheSystemListsTheNullOutput) {
  // Nothing creates "no-server" in this new folder, so a connection to that path has to fail even
  // on a machine where a sound server is running.
  testsupport::TemporaryFolder runtime{"audio-output"};
  const char* previous = ::getenv("PIPEWIRE_REMOTE");
  // Copied at once, because the pointer from getenv() may no longer be valid after setenv()
  // changes the variable.
  const std::optional<std::string> saved = previous ? std::optional<std::string>(previous) : std::nullopt;
  ::setenv("PIPEWIRE_REMOTE", (runtime.path() / "no-server").c_str(), 1);
  const auto registry = AudioDeviceRegistry::system();
  // The environment belongs to the whole process, so it is put back as soon as the registry
  // exists, before an assertion can end the test. A variable that was unset is removed again, not
  // left empty, since the two can mean different things.
  if (saved) ::setenv("PIPEWIRE_REMOTE", saved->c_str(), 1);
  else ::unsetenv("PIPEWIRE_REMOTE");
  const AudioOutputDeviceList list = registry->devices();
  EXPECT_THAT(list.devices, ElementsAre(NullAudioDeviceRegistry::nullDevice()));
  EXPECT_EQ(list.systemDefaultUid, "null");
}

TEST(PipeWireDeviceRegistryTest, ReadsTheTransportFromANodesProperties) {
  using T = AudioDeviceTransport;
  struct Case {
    PipeWireDeviceRegistry::Properties properties;
    T expected;
  };
  // No single property decides. USB is recognised from the bus or, without one, from the node
  // name, and HDMI from the profile, the description or the ALSA path. A description naming both
  // HDMI and DisplayPort with an hdmi path reads as HDMI. A node with no known sign, or with no
  // properties, is `other`.
  const Case cases[] = {
      {{{"device.api", "alsa"}, {"device.bus", "pci"}, {"node.name", "alsa_output.pci-0000_00_1f.3.analog-stereo"}},
       T::builtIn},
      {{{"device.api", "alsa"}, {"node.name", "alsa_output.platform-snd_aloop.0.analog-stereo"}}, T::builtIn},
      {{{"device.api", "alsa"}, {"device.bus", "usb"}, {"node.name", "alsa_output.usb-Focusrite_Scarlett-00.pro-output-0"}},
       T::usb},
      {{{"device.api", "alsa"}, {"node.name", "alsa_output.usb-Focusrite_Scarlett-00.analog-stereo"}}, T::usb},
      {{{"device.api", "bluez5"}, {"node.name", "bluez_output.00_11_22_33_44_55.1"}}, T::bluetooth},
      {{{"device.api", "alsa"}, {"device.profile.name", "hdmi-stereo"}, {"node.name", "alsa_output.pci-0000_01_00.1.hdmi-stereo"}},
       T::hdmi},
      {{{"device.api", "alsa"}, {"node.description", "Monitor DisplayPort 2"}, {"node.name", "alsa_output.pci-x.dp"}},
       T::displayPort},
      {{{"device.api", "alsa"}, {"node.description", "HDMI / DisplayPort 1 Output"}, {"api.alsa.path", "hdmi:0,1"}},
       T::hdmi},
      {{{"node.name", "raop_sink.Living-Room.local.192.168.1.20.7000"}}, T::airPlay},
      {{{"node.name", "combine_sink"}}, T::aggregate},
      {{{"factory.name", "support.null-audio-sink"}, {"node.name", "my-sink"}}, T::virtualDevice},
      {{{"node.virtual", "true"}, {"node.name", "effect_output.eq"}}, T::virtualDevice},
      {{{"node.name", "some-sink"}}, T::other},
      {{}, T::other},
  };
  for (const Case& c : cases) {
    // The name is looked up only when present: at() throws on a missing key, and the last row has
    // no properties.
    EXPECT_EQ(PipeWireDeviceRegistry::transportOf(c.properties), c.expected)
        << (c.properties.contains("node.name") ? c.properties.at("node.name") : "(no name)");
  }
}

TEST(PipeWireDeviceRegistryTest, ReadsTheDefaultSinksNameFromItsMetadataValue) {
  struct Case {
    const char* value;
    std::optional<std::string> expected;
  };
  // Only an object with a text under "name" gives a result, and its other keys are ignored. Text
  // that is not JSON has to come back as nullopt, not as a parse exception.
  const Case cases[] = {
      {R"({"name":"alsa_output.pci-0000_00_1f.3.analog-stereo"})", "alsa_output.pci-0000_00_1f.3.analog-stereo"},
      {R"({ "name": "bluez_output.1", "other": 3 })", "bluez_output.1"},
      {R"({"name":""})", std::nullopt},
      {R"({"name":3})", std::nullopt},
      {R"(["name"])", std::nullopt},
      {"alsa_output.plain-text", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(PipeWireDeviceRegistry::defaultSinkName(c.value), c.expected) << c.value;
}

}  // namespace
}  // namespace platform
