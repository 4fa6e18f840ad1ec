// PreviewOutputChoices: the Visualizer pane's choice of the output previews play through, over the
// machine's output devices as they come and go.
//
// The entries, in order: "System Default" (stored as the empty text); one per device in the
// registry's order, by its name, stored as its uid (the identity that survives unplugging); and,
// only when the stored uid is not empty and no present device has it, "Unavailable device" stored as
// that uid, so a device that went away keeps its stored choice (nothing is rewritten) and becomes
// itself again when it returns.
//
// `revision` changes after every change of the device list, so views re-read their entries. GUI
// thread only; built by the settings window when the Visualizer pane is first shown.
#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>

#include <memory>
#include <string>
#include <vector>

namespace platform {
class AudioDeviceRegistry;
struct AudioOutputDevice;
}  // namespace platform

namespace orvin2 {

class AudioOutputDevices;

class PreviewOutputChoices final : public QObject {
  Q_OBJECT
  Q_PROPERTY(int revision READ revision NOTIFY changed)

 public:
  static constexpr const char* kSystemDefault = "System Default";
  static constexpr const char* kUnavailableDevice = "Unavailable device";

  struct Entry {
    std::string label;
    std::string value;
    std::string symbol;
    friend bool operator==(const Entry&, const Entry&) = default;
  };
  // The entries for `storedUid` over `devices` (see above).
  static std::vector<Entry> entries(const std::vector<platform::AudioOutputDevice>& devices,
                                    const std::string& storedUid);

  explicit PreviewOutputChoices(std::shared_ptr<platform::AudioDeviceRegistry> registry, QObject* parent = nullptr);
  ~PreviewOutputChoices() override;

  // [{"label", "value", "symbol"}] for the stored uid.
  Q_INVOKABLE QVariantList choices(const QString& storedUid) const;
  int revision() const { return revision_; }

 signals:
  void changed();

 private:
  std::unique_ptr<AudioOutputDevices> devices_;
  int revision_ = 0;
};

}  // namespace orvin2
