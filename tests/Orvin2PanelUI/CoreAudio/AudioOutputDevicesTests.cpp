// The output devices as the views see them: the null device listed with its symbol, every change the
// registry tells of followed without a call from the views, rows updated by device (a kept device's
// row survives), the default published after the list, and each device's symbol.
#include <gmock/gmock.h>

#include <QPersistentModelIndex>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Orvin2PanelUI/CoreAudio/AudioOutputDeviceSymbol.h"
#include "Orvin2PanelUI/CoreAudio/AudioOutputDevices.h"
#include "Platform/AudioOutput/NullAudioDeviceRegistry.h"
#include "Platform/Concurrency/VirtualClock.h"
#include "tests/Support/QtEventLoopDriver.h"

namespace orvin2 {
namespace {

using platform::AudioDeviceTransport;
using platform::AudioOutputDevice;
using platform::AudioOutputDeviceList;
using platform::NullAudioDeviceRegistry;

// Taken from the registry rather than spelled out, so the null device in a published list is the
// very device the model starts with and its row can be kept.
const AudioOutputDevice kNull = NullAudioDeviceRegistry::nullDevice();
// Nothing in this name picks a symbol, so its rows expect speaker.wave.2.fill, the one expected
// for the usb transport.
const AudioOutputDevice kUsb{.id = 41, .uid = "alsa_output.usb-scarlett", .name = "Scarlett 2i2", .transport = AudioDeviceTransport::usb};
// The words "AirPods Pro" stand inside a longer name, so the row expects airpodspro rather than a
// symbol taken from the bluetooth transport.
const AudioOutputDevice kBuds{.id = 42, .uid = "bluez_output.aa", .name = "Studio AirPods Pro", .transport = AudioDeviceTransport::bluetooth};

class AudioOutputDevicesTest : public ::testing::Test {
 protected:
  // What the views read of each row: uid, name, symbol, default flag.
  std::vector<std::string> rows(const AudioOutputDevices& model) const {
    // Each row becomes one string, so a whole list is compared in order by a single matcher. A row
    // that is not the default has four parts and no trailing mark, which means a second default,
    // or a missing one, fails the comparison too.
    std::vector<std::string> result;
    for (int row = 0; row < model.rowCount(); ++row) {
      const QModelIndex at = model.index(row);
      result.push_back(model.data(at, AudioOutputDevices::UidRole).toString().toStdString() + " | " +
                       model.data(at, AudioOutputDevices::NameRole).toString().toStdString() + " | " +
                       model.data(at, AudioOutputDevices::TransportRole).toString().toStdString() + " | " +
                       model.data(at, AudioOutputDevices::SymbolRole).toString().toStdString() +
                       (model.data(at, AudioOutputDevices::IsSystemDefaultRole).toBool() ? " | default" : ""));
    }
    return result;
  }

  // Publishes from another thread, as the sound server's event thread does, and waits until the
  // model has followed.
  void publishAndFollow(AudioOutputDevices& model, AudioOutputDeviceList list) {
    // Read before the list is moved into publish(), after which its size can no longer be relied
    // on.
    const auto expected = list.devices.size();
    // The lambda captures by reference. That holds because the thread is joined before this
    // function returns, so the list and the fixture outlive it.
    std::thread server([&] { registry_->publish(std::move(list)); });
    server.join();
    // Both conditions are needed: the size alone would already match for a list as long as the
    // current one, and a signal alone does not say that the list has reached its new length. A
    // list that changes nothing would never meet this condition.
    testsupport::driveQtEventLoop(clock_, [&] { return changes_ > 0 && model.devices().size() == expected; });
    // Back to zero so that the next call waits for signals of its own and is not satisfied by
    // these.
    changes_ = 0;
  }

  // Must be called before publishAndFollow(), which waits on changes_ and would otherwise see it
  // stay at 0. The connections end with the model, a local of the test body, so they never outlast
  // the fixture they capture.
  void countChanges(AudioOutputDevices& model) {
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, [this] { ++changes_; });
    QObject::connect(&model, &QAbstractItemModel::rowsRemoved, [this] { ++changes_; });
    QObject::connect(&model, &QAbstractItemModel::rowsMoved, [this] { ++changes_; });
    QObject::connect(&model, &QAbstractItemModel::dataChanged, [this] { ++changes_; });
    // Records how many rows the model has at the moment the default is announced. Going from one
    // device to two, "after 2 rows" shows the list was already in place; a default announced first
    // would read "after 1 rows".
    QObject::connect(&model, &AudioOutputDevices::systemDefaultUidChanged, [this, &model] {
      ++changes_;
      defaults_.push_back(model.systemDefaultUid().toStdString() + " after " + std::to_string(model.rowCount()) + " rows");
    });
  }

  std::shared_ptr<NullAudioDeviceRegistry> registry_ = std::make_shared<NullAudioDeviceRegistry>();
  platform::VirtualClock clock_;
  // Receiver of the queued call that marks the end of the posted events in the test of a destroyed
  // model.
  QObject context_;
  int changes_ = 0;
  std::vector<std::string> defaults_;
};

TEST_F(AudioOutputDevicesTest, ListsTheNullDeviceAsTheDefaultFromTheStart) {
  // No event loop is driven in this test, so the list and the default have to be there when the
  // constructor returns.
  AudioOutputDevices model(registry_);
  EXPECT_TRUE(model.isLoaded());
  EXPECT_EQ(model.systemDefaultUid(), "null");
  EXPECT_THAT(rows(model), ::testing::ElementsAre("null | No Output | virtual | speaker.wave.2.fill | default"));
  EXPECT_EQ(model.roleNames().value(AudioOutputDevices::SymbolRole), "symbol");
}

TEST_F(AudioOutputDevicesTest, FollowsEachChangeByDeviceAndPublishesTheDefaultAfterTheList) {
  AudioOutputDevices model(registry_);
  countChanges(model);
  // A persistent index follows its row through inserts and moves, and turns invalid when the row
  // is removed or the model is reset. It therefore tells a kept row from one that was rebuilt with
  // the same contents.
  const QPersistentModelIndex nullRow = model.index(0);

  // Plugged in before the null device, and made the default.
  publishAndFollow(model, {.devices = {kUsb, kNull}, .systemDefaultUid = kUsb.uid});
  EXPECT_THAT(rows(model), ::testing::ElementsAre("alsa_output.usb-scarlett | Scarlett 2i2 | usb | speaker.wave.2.fill | default",
                                                  "null | No Output | virtual | speaker.wave.2.fill"));
  // The insert at row 0 pushed the null device from 0 to 1.
  EXPECT_EQ(nullRow.row(), 1);
  // One entry only: the default was announced once, with both rows present.
  EXPECT_EQ(defaults_, std::vector<std::string>{"alsa_output.usb-scarlett after 2 rows"});

  // Renamed and reordered with a new device between: the same rows, moved and changed.
  AudioOutputDevice renamed = kUsb;
  // The uid and id stay those of kUsb, so this is the same device under a new name.
  renamed.name = "Scarlett 2i2 USB";
  publishAndFollow(model, {.devices = {kNull, kBuds, renamed}, .systemDefaultUid = kUsb.uid});
  EXPECT_THAT(rows(model), ::testing::ElementsAre("null | No Output | virtual | speaker.wave.2.fill",
                                                  "bluez_output.aa | Studio AirPods Pro | bluetooth | airpodspro",
                                                  "alsa_output.usb-scarlett | Scarlett 2i2 USB | usb | speaker.wave.2.fill | default"));
  EXPECT_EQ(nullRow.row(), 0);
  // Still the one entry from the first change: the default's uid is the same, so its new name and
  // new row do not announce it again.
  EXPECT_EQ(defaults_.size(), 1u);

  // Unplugged: the default falls back to the null device.
  publishAndFollow(model, {.devices = {kNull}, .systemDefaultUid = kNull.uid});
  EXPECT_THAT(rows(model), ::testing::ElementsAre("null | No Output | virtual | speaker.wave.2.fill | default"));
  EXPECT_EQ(defaults_.back(), "null after 1 rows");
  // Valid after three lists, so the null device's row was moved and changed but never removed and
  // inserted again.
  EXPECT_TRUE(nullRow.isValid());
}

TEST_F(AudioOutputDevicesTest, ANoticeOnItsWayWhenTheModelGoesFindsItGone) {
  auto model = std::make_unique<AudioOutputDevices>(registry_);
  registry_->publish({.devices = {kUsb}, .systemDefaultUid = kUsb.uid});  // posted, not yet followed
  // Destroys the model before the event loop has run, while the notice of the publish above is
  // still pending.
  model.reset();
  registry_->publish({});  // no observer left
  bool ran = false;
  // Qt delivers events posted to one thread at equal priority in the order they were posted. Once
  // this call has run, a notice posted earlier has had its turn as well, so the test does not end
  // before it could do harm.
  QMetaObject::invokeMethod(&context_, [&] { ran = true; }, Qt::QueuedConnection);
  testsupport::driveQtEventLoop(clock_, [&] { return ran; });
}

TEST(AudioOutputDeviceSymbolTest, TheNameDecidesFirstThenTheTransport) {
  using T = AudioDeviceTransport;
  struct Case {
    const char* name;
    T transport;
    const char* symbol;
  };
  // Several names fit more than one row, and the more specific one has to win: "AirPods Pro" also
  // contains "AirPods", and "Mac mini Gen 3" also contains "Mac mini". "USB Headphones" gives
  // headphones although its transport alone would give speaker.wave.2.fill, while "Built-in Audio
  // Analog Stereo" names no model and falls back to the symbol of builtIn.
  const Case cases[] = {
      {"AirPods Pro", T::bluetooth, "airpodspro"},
      {"AIRPODS MAX", T::bluetooth, "airpodsmax"},
      {"Studio AirPods", T::bluetooth, "airpods"},
      {"AirPods Gen 4", T::bluetooth, "airpods.gen4"},
      {"AirPods Gen 3", T::bluetooth, "airpods.gen3"},
      {"USB Headphones", T::usb, "headphones"},
      {"MacBook Pro Speakers", T::builtIn, "macbook"},
      {"iMac Speakers", T::builtIn, "desktopcomputer"},
      {"Mac mini Gen 3 Speakers", T::builtIn, "macmini.gen3"},
      {"Mac mini Gen 2 Speakers", T::builtIn, "macmini.gen2"},
      {"Mac mini Speakers", T::builtIn, "macmini"},
      {"Mac Studio Speakers", T::builtIn, "macstudio"},
      {"Mac Pro Gen 3", T::builtIn, "macpro.gen3"},
      {"Mac Pro Gen 1", T::builtIn, "macpro.gen1"},
      {"Built-in Audio Analog Stereo", T::builtIn, "laptopcomputer"},
      {"Scarlett 2i2", T::usb, "speaker.wave.2.fill"},
      {"Soundbar", T::bluetooth, "hifispeaker.fill"},
      {"LG Monitor", T::hdmi, "tv"},
      {"Dell Monitor", T::displayPort, "tv"},
      {"Living Room", T::airPlay, "airplayaudio"},
      {"Combined", T::aggregate, "speaker.wave.2.fill"},
      {"Loopback", T::virtualDevice, "speaker.wave.2.fill"},
      {"Unknown", T::other, "speaker.wave.2.fill"},
  };
  for (const Case& c : cases) EXPECT_EQ(AudioOutputDeviceSymbol::of(c.name, c.transport), c.symbol) << c.name;
}

}  // namespace
}  // namespace orvin2
