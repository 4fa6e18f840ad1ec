// GuidedTourModel: what the guided tour overlay (GuidedTourOverlay.qml) draws of the current step
// on one surface: the dimming and its spotlight around the step's anchor, the arrow towards an
// unmeasured settings button, the demo cursor's highlight, gesture and narration clip, and the step
// card with its place, texts, progress marks and buttons.
//
// A step shows on one surface only: the print editor's steps in the print editor, the settings
// steps in a settings window, every other step in the panel window; on any other surface, on a
// surface under 280 × 180 points and without a step, the overlay draws nothing. The spotlight is
// the anchor's frame from the surface's registry (the editor's control frames for its two
// clusters), padded and kept inside the surface; without one the whole surface is dimmed, but for
// a step that waits for a section picked in the settings sidebar, which leaves it uncovered. The card
// sits where it covers the spotlight least. Continue (Finish on the last step) shows on steps that
// end on it and is ready once the step's clip ended and the step's clicks or interactions are
// done. Steps that offer demo material show the demo-material row once the demo packs are ready
// and hold audio: it shows that audio in the desktop's file manager, and says where the audio
// lies when nothing could show it. Steps that need Pro Tools with a session open show the
// readiness row (OnboardingReadiness); their Continue also waits for the session. Inputs are set
// by the view. GUI thread.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

#include "Orvin2PanelUI/CoreExtensions/OnboardingAnchorID.h"
#include "Orvin2PanelUI/CoreExtensions/OnboardingRect.h"

namespace orvin2 {

class ControlClock;
class DemoMaterials;
class OnboardingAnchorRegistry;
class OnboardingReadiness;
class OnboardingState;
struct OnboardingStep;
class OnboardingPanelLink;

class GuidedTourModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QObject* onboarding READ onboarding WRITE setOnboarding NOTIFY inputsChanged)
  Q_PROPERTY(QObject* registry READ registry WRITE setRegistry NOTIFY inputsChanged)
  // The panel's clock, which the readiness row's waits run on; none: the steady clock.
  Q_PROPERTY(QObject* clock READ clock WRITE setClock NOTIFY inputsChanged)
  // "main", "settings" or "printEditor".
  Q_PROPERTY(QString host READ host WRITE setHost NOTIFY inputsChanged)
  // The overlay's rectangle in scene coordinates and the surface's top inset.
  Q_PROPERTY(double overlayX READ overlayX WRITE setOverlayX NOTIFY inputsChanged)
  Q_PROPERTY(double overlayY READ overlayY WRITE setOverlayY NOTIFY inputsChanged)
  Q_PROPERTY(double overlayWidth READ overlayWidth WRITE setOverlayWidth NOTIFY inputsChanged)
  Q_PROPERTY(double overlayHeight READ overlayHeight WRITE setOverlayHeight NOTIFY inputsChanged)
  Q_PROPERTY(double topInset READ topInset WRITE setTopInset NOTIFY inputsChanged)
  // The card's laid-out height; changes of half a point or less are dropped.
  Q_PROPERTY(double cardHeight READ cardHeight WRITE setCardHeight NOTIFY inputsChanged)

  Q_PROPERTY(bool shown READ shown NOTIFY changed)
  Q_PROPERTY(QString stepID READ stepID NOTIFY changed)
  // 0: no dimming.
  Q_PROPERTY(double dimOpacity READ dimOpacity NOTIFY changed)
  // The spotlight's hole ({"x", "y", "width", "height", "radius"}, overlay points), or none.
  Q_PROPERTY(QVariantList cutouts READ cutouts NOTIFY changed)
  // The spotlight's highlight for the demo cursor ({"cutout": {"x", "y", "width", "height",
  // "radius"}, "zones": [{"id", "x", "y", "width", "height", "radius"}]}), or none; the step's demo
  // gesture ("select" or "click") and narration clip (empty for a silent step).
  Q_PROPERTY(QVariantMap highlight READ highlight NOTIFY changed)
  Q_PROPERTY(QString demoGesture READ demoGesture NOTIFY changed)
  Q_PROPERTY(QString narrationClip READ narrationClip NOTIFY changed)
  Q_PROPERTY(bool showsArrow READ showsArrow NOTIFY changed)
  Q_PROPERTY(double arrowX READ arrowX NOTIFY changed)
  Q_PROPERTY(double arrowY READ arrowY NOTIFY changed)
  Q_PROPERTY(bool showsCard READ showsCard NOTIFY changed)
  // The card's top-left corner and width, overlay points.
  Q_PROPERTY(double cardX READ cardX NOTIFY changed)
  Q_PROPERTY(double cardY READ cardY NOTIFY changed)
  Q_PROPERTY(double cardWidth READ cardWidth NOTIFY changed)
  Q_PROPERTY(QString title READ title NOTIFY changed)
  Q_PROPERTY(QString text READ text NOTIFY changed)
  Q_PROPERTY(int stepIndex READ stepIndex NOTIFY changed)
  Q_PROPERTY(int stepCount READ stepCount NOTIFY changed)
  Q_PROPERTY(QString backTitle READ backTitle NOTIFY changed)
  Q_PROPERTY(QString backHelp READ backHelp NOTIFY changed)
  Q_PROPERTY(bool showsSkipStep READ showsSkipStep NOTIFY changed)
  Q_PROPERTY(bool showsPrimary READ showsPrimary NOTIFY changed)
  Q_PROPERTY(QString primaryTitle READ primaryTitle NOTIFY changed)
  Q_PROPERTY(bool primaryReady READ primaryReady NOTIFY changed)
  Q_PROPERTY(QString accessibleName READ accessibleName NOTIFY changed)
  // The demo-material row, its button's title, and what it says after nothing could show the audio.
  Q_PROPERTY(bool showsDemoMaterial READ showsDemoMaterial NOTIFY changed)
  Q_PROPERTY(QString demoMaterialTitle READ demoMaterialTitle CONSTANT)
  Q_PROPERTY(QString demoMaterialNote READ demoMaterialNote NOTIFY changed)
  // The readiness row: its mode ("notice", "autopilot" or "status"), the status line's kind
  // ("connected", "checking" or "problem") and text, and the autopilot's rows ({"done", "active",
  // "label"}); the notice's texts.
  Q_PROPERTY(bool showsReadiness READ showsReadiness NOTIFY changed)
  Q_PROPERTY(QString readinessMode READ readinessMode NOTIFY changed)
  Q_PROPERTY(QString readinessStatus READ readinessStatus NOTIFY changed)
  Q_PROPERTY(QString readinessStatusText READ readinessStatusText NOTIFY changed)
  Q_PROPERTY(QVariantList readinessRows READ readinessRows NOTIFY changed)
  Q_PROPERTY(QString noticeTitle READ noticeTitle CONSTANT)
  Q_PROPERTY(QStringList noticePlan READ noticePlan CONSTANT)
  Q_PROPERTY(QString noticeFootnote READ noticeFootnote CONSTANT)
  Q_PROPERTY(QString ownSessionTitle READ ownSessionTitle CONSTANT)
  Q_PROPERTY(QString prepareDemoTitle READ prepareDemoTitle CONSTANT)

 public:
  static constexpr double kMinimumWidth = 280;
  static constexpr double kMinimumHeight = 180;
  static constexpr double kDimming = 0.58;
  static constexpr double kLightDimming = 0.12;
  static constexpr double kZoneInset = 6;
  static constexpr const char* kDemoMaterialTitle = "Show demo audio in the file manager";
  // Followed by the folder, in quotes.
  static constexpr const char* kDemoMaterialUnshown = "No file manager could show the demo audio. It is in";

  explicit GuidedTourModel(QObject* parent = nullptr);
  ~GuidedTourModel() override;

  QObject* onboarding() const;
  void setOnboarding(QObject* onboarding);
  QObject* registry() const;
  void setRegistry(QObject* registry);
  QObject* clock() const;
  void setClock(QObject* clock);
  QString host() const { return host_; }
  void setHost(const QString& host);
  double overlayX() const { return overlayX_; }
  void setOverlayX(double value) { setInput(overlayX_, value); }
  double overlayY() const { return overlayY_; }
  void setOverlayY(double value) { setInput(overlayY_, value); }
  double overlayWidth() const { return overlayWidth_; }
  void setOverlayWidth(double value) { setInput(overlayWidth_, value); }
  double overlayHeight() const { return overlayHeight_; }
  void setOverlayHeight(double value) { setInput(overlayHeight_, value); }
  double topInset() const { return topInset_; }
  void setTopInset(double value) { setInput(topInset_, value); }
  double cardHeight() const { return cardHeight_; }
  void setCardHeight(double value);

  bool shown() const;
  QString stepID() const;
  double dimOpacity() const;
  QVariantList cutouts() const;
  QVariantMap highlight() const;
  QString demoGesture() const;
  QString narrationClip() const;
  bool showsArrow() const;
  double arrowX() const { return overlayWidth_ - 54; }
  double arrowY() const { return 52; }
  bool showsCard() const;
  double cardX() const;
  double cardY() const;
  double cardWidth() const;
  QString title() const;
  QString text() const;
  int stepIndex() const;
  int stepCount() const;
  QString backTitle() const;
  QString backHelp() const;
  bool showsSkipStep() const;
  bool showsPrimary() const;
  QString primaryTitle() const;
  bool primaryReady() const;
  QString accessibleName() const;
  bool showsDemoMaterial() const;
  static QString demoMaterialTitle() { return QString::fromUtf8(kDemoMaterialTitle); }
  // Cleared when the step changes.
  QString demoMaterialNote() const;
  bool showsReadiness() const;
  QString readinessMode() const;
  QString readinessStatus() const;
  QString readinessStatusText() const;
  QVariantList readinessRows() const;
  static QString noticeTitle();
  static QStringList noticePlan();
  static QString noticeFootnote();
  static QString ownSessionTitle();
  static QString prepareDemoTitle();

  // The card's buttons: Continue or Finish and the skip control move on; Back steps back (to the
  // hub from the first step).
  Q_INVOKABLE void next();
  Q_INVOKABLE void back();
  // The demo-material row's button: the demo audio shows in the file manager.
  Q_INVOKABLE void useDemoAudio();
  // The readiness notice's buttons: the user's own session, or the demo session prepared for them.
  Q_INVOKABLE void useOwnSession();
  Q_INVOKABLE void prepareDemoSession();

 signals:
  void inputsChanged();
  void changed();

 private:
  struct Layout;
  Layout layout() const;
  OnboardingState* state() const;
  const OnboardingStep* step() const;
  std::optional<OnboardingRect> localAnchorRect(OnboardingAnchorID anchor) const;
  void setInput(double& field, double value);
  void followStep();
  void followDemoMaterials();
  // Hands the readiness row the walk's inputs and the step whose card shows.
  void followReadiness();
  // Tells the surface's registry the step (its scroll followers bring the step's view into sight)
  // and watches for a view that does not come.
  void followTarget();
  // The step waits for its view (a gate), which has no spotlight here.
  bool waitsForMissingTarget(const Layout& shape) const;
  void checkMissingTarget();

  // The panel's onboarding root as the view handed it, and the link it implements; the link is used
  // only while the object is there.
  QPointer<QObject> onboardingObject_;
  OnboardingPanelLink* onboarding_ = nullptr;
  OnboardingPanelLink* link() const { return onboardingObject_ ? onboarding_ : nullptr; }
  QPointer<OnboardingAnchorRegistry> anchors_;
  std::size_t observation_ = 0;
  // The link's demo material while it is observed.
  std::shared_ptr<DemoMaterials> demo_;
  std::size_t demoObservation_ = 0;
  QString demoMaterialNote_;
  QPointer<ControlClock> clock_;
  OnboardingReadiness* readiness_;  // a child
  QString noteStep_;  // the step shown at the last change, which the note speaks of
  QString host_ = QStringLiteral("main");
  double overlayX_ = 0;
  double overlayY_ = 0;
  double overlayWidth_ = 0;
  double overlayHeight_ = 0;
  double topInset_ = 0;
  double cardHeight_ = 0;
  // The last step whose missing spotlight was logged.
  QString missingTargetLogged_;
  QTimer missingTargetCheck_;
};

}  // namespace orvin2
