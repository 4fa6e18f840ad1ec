// PanelSettingsSheet: the settings window's behaviour: 880 by 620 points when it opens, resizable
// down to 820 by 560 and up to 950 points wide (any height), dark, in the panel's accent, shown over the panel (from the root) or over the workspace (from the workflow sheet), both
// bound to the navigation's settings request.
//
// Done closes it; when an onboarding step is current that neither points at a settings section nor
// shows in the print editor, done first ends the onboarding (a step that lives in the settings or the
// print editor keeps it running). Closing the window any other way only clears the request.
//
// One per presentation, over the panel graph's navigation; the onboarding slots may be empty while
// the onboarding is not built yet. GUI thread only.
#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace orvin2 {

class PanelNavigation;
class SettingsWindowModel;

class PanelSettingsSheet final : public QObject {
  Q_OBJECT
  Q_PROPERTY(int width READ width CONSTANT)
  Q_PROPERTY(int height READ height CONSTANT)
  Q_PROPERTY(int minimumWidth READ minimumWidth CONSTANT)
  Q_PROPERTY(int minimumHeight READ minimumHeight CONSTANT)
  Q_PROPERTY(int maximumWidth READ maximumWidth CONSTANT)
  Q_PROPERTY(bool isPresented READ isPresented NOTIFY isPresentedChanged)
  // The settings window's model while the window is up (a new one each time it opens; the old one
  // writes its pending settings as it goes); null otherwise or without a window factory.
  Q_PROPERTY(QObject* window READ windowObject NOTIFY windowChanged)

 public:
  static constexpr int kWidth = 880;
  static constexpr int kHeight = 620;
  static constexpr int kMinimumWidth = 820;
  static constexpr int kMinimumHeight = 560;
  static constexpr int kMaximumWidth = 950;

  // What done needs to know of the onboarding's current step.
  struct OnboardingStep {
    bool pointsAtSettingsSection = false;
    bool rendersInPrintEditor = false;
  };

  struct Services {
    // None while no step is current.
    std::function<std::optional<OnboardingStep>()> currentOnboardingStep;
    std::function<void()> dismissOnboarding;
    // Makes the settings window's model; `onDone` closes the window. None: no model.
    std::function<std::unique_ptr<SettingsWindowModel>(std::function<void()> onDone)> makeWindow;
  };

  PanelSettingsSheet(PanelNavigation& navigation, Services services, QObject* parent = nullptr);
  ~PanelSettingsSheet() override;

  int width() const { return kWidth; }
  int height() const { return kHeight; }
  int minimumWidth() const { return kMinimumWidth; }
  int minimumHeight() const { return kMinimumHeight; }
  int maximumWidth() const { return kMaximumWidth; }
  bool isPresented() const;
  SettingsWindowModel* window() const { return window_.get(); }

  // The settings view is done.
  Q_INVOKABLE void done();
  // The window went away another way.
  Q_INVOKABLE void dismiss();

 signals:
  void isPresentedChanged();
  void windowChanged();

 private:
  QObject* windowObject() const;
  void followPresentation();

  PanelNavigation& navigation_;
  Services services_;
  std::unique_ptr<SettingsWindowModel> window_;
};

}  // namespace orvin2
