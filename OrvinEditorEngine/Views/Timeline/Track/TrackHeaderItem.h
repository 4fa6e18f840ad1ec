// TrackHeaderItem: the control strip at the left of one track row. TrackHeader.qml lays out the
// colour strip, the name (or its rename field), the category line with the channel badge, the mute
// and solo picker and, in tall rows, the fader row, all bound to this item's properties; the item
// takes the drag over the whole header itself (click selection, reorder) and hands every edit to
// TrackHeaderController and FaderFieldController with the modifier flags of the event. Let go, a
// dragged header springs back to its row on the engine's main loop (so tests own its time); the
// whole header's tooltip is `reorderHelp`, and its context menu opens with a section titled with
// the track's name.
//
// The header the gutter chooses to report (the first track's) publishes the frames of its mute and
// solo cells and of its fader in window coordinates under their EditorControlFrameName names
// (`controlFrames`); the view measures them after each layout change and whenever the gutter says
// the header moved with it. Every other header publishes nothing.
//
// The gutter keeps one item per track id and updates it in place on every engine change, so a
// drag, a rename or a fader drag in progress survives the change.
//
// GUI thread only.
#pragma once

#include <QColor>
#include <QPointF>
#include <QQuickItem>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

#include "OrvinEditorEngine/Core/MainLoop.h"
#include "OrvinEditorEngine/Views/Timeline/Components/MuteSoloPickerState.h"
#include "OrvinEditorEngine/Views/Timeline/Track/FaderFieldController.h"
#include "OrvinEditorEngine/Views/Timeline/Track/TrackHeaderController.h"

namespace orvin::editor {

class TrackHeaderItem : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString name READ name NOTIFY headerChanged)
  Q_PROPERTY(QString categoryName READ categoryName NOTIFY headerChanged)
  Q_PROPERTY(bool hasChannelBadge READ hasChannelBadge NOTIFY headerChanged)
  Q_PROPERTY(bool isStereo READ isStereo NOTIFY headerChanged)
  Q_PROPERTY(bool selected READ selected NOTIFY headerChanged)
  Q_PROPERTY(int pickerSelection READ pickerSelection NOTIFY headerChanged)
  Q_PROPERTY(int pickerColumn READ pickerColumn NOTIFY headerChanged)
  Q_PROPERTY(bool dropTarget READ dropTarget NOTIFY headerChanged)
  Q_PROPERTY(bool showsCategoryLine READ showsCategoryLine NOTIFY headerChanged)
  Q_PROPERTY(bool showsFaderRow READ showsFaderRow NOTIFY headerChanged)
  Q_PROPERTY(double columnSpacing READ columnSpacing NOTIFY headerChanged)
  Q_PROPERTY(double stripInset READ stripInset NOTIFY headerChanged)
  Q_PROPERTY(double dragOffset READ dragOffset NOTIFY dragOffsetChanged)
  Q_PROPERTY(QString reorderHelp READ reorderHelp NOTIFY headerChanged)
  Q_PROPERTY(bool editingName READ editingName NOTIFY headerChanged)
  Q_PROPERTY(QString draftName READ draftName NOTIFY headerChanged)
  Q_PROPERTY(QString faderDraft READ faderDraft NOTIFY headerChanged)
  Q_PROPERTY(double faderPosition READ faderPosition NOTIFY headerChanged)
  Q_PROPERTY(QColor inkChrome READ inkChrome NOTIFY headerChanged)
  Q_PROPERTY(QColor textInk READ textInk NOTIFY headerChanged)
  Q_PROPERTY(QColor surfaceColor READ surfaceColor NOTIFY headerChanged)
  Q_PROPERTY(QColor hairlineColor READ hairlineColor NOTIFY headerChanged)
  Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY headerChanged)
  Q_PROPERTY(bool reordering READ reordering NOTIFY reorderingChanged)
  // The names the view reports the mute/solo cells' and the fader's frames under; empty: none.
  Q_PROPERTY(QString muteSoloFrameName READ muteSoloFrameName NOTIFY headerChanged)
  Q_PROPERTY(QString volumeFrameName READ volumeFrameName NOTIFY headerChanged)
  // Name to frame (a rect, window coordinates) as last reported by the view.
  Q_PROPERTY(QVariantMap controlFrames READ controlFrames NOTIFY controlFramesChanged)

 public:
  // A released header returns to its row on this spring (no initial velocity).
  static constexpr double returnSpringResponse = 0.4;
  static constexpr double returnSpringDampingFraction = 0.82;
  // The part of the offset at release still left `seconds` later.
  static double returnSpringRemaining(double seconds);

  explicit TrackHeaderItem(QQuickItem* parent = nullptr);
  ~TrackHeaderItem() override;

  // Binds the header to its engine and track; later calls update the same controllers in place.
  void setTrack(MultiTrackEngine& engine, TrackHeaderController::Inputs inputs);
  void setDropTarget(bool target);
  TrackHeaderController* controller() { return header_.get(); }
  FaderFieldController* faderField() { return fader_.get(); }
  // A drag, a rename or a typed level is in progress: the gutter keeps the item.
  bool isBusy() const;

  QString name() const;
  QString categoryName() const;
  bool hasChannelBadge() const;
  bool isStereo() const;
  bool selected() const;
  int pickerSelection() const;
  int pickerColumn() const { return picker_.column(); }
  bool dropTarget() const { return dropTarget_; }
  bool showsCategoryLine() const;
  bool showsFaderRow() const;
  double columnSpacing() const;
  double stripInset() const;
  // The drag's vertical travel while armed; after the release, the spring's way back to 0 on the
  // engine's main loop and clock.
  double dragOffset() const { return shownOffset_; }
  bool isReturning() const { return static_cast<bool>(returnTick_); }
  QString reorderHelp() const;
  bool editingName() const;
  QString draftName() const;
  QString faderDraft() const;
  double faderPosition() const;
  QColor inkChrome() const;
  QColor textInk() const;
  QColor surfaceColor() const;
  QColor hairlineColor() const;
  bool dark() const { return dark_; }
  void setDark(bool dark);
  // While set, a new row position springs into place (the track order changed); the gutter moves
  // the header through its property so the view's spring sees it.
  bool reordering() const { return reordering_; }
  void setReordering(bool reordering);
  void moveToRow(double y);
  bool reportsControlFrames() const;
  QString muteSoloFrameName() const;
  QString volumeFrameName() const;
  const QVariantMap& controlFrames() const { return controlFrames_; }
  // The view's measurement; a map equal to the last one changes nothing.
  Q_INVOKABLE void reportControlFrames(const QVariantMap& frames);
  // The header moved on screen without a change of its own geometry (the gutter scrolled): its
  // view measures again. While it reports, the header also looks at where it lies in its window as
  // each frame is prepared (one position, no measuring), so a move of its ancestors (a screen
  // sliding in, a row springing into place) has the view measure again too.
  void controlFramesMoved() { emit controlFramesStale(); }

  // The header has just been made: its view fades it in.
  void fadeIn() { emit materialized(); }

  Q_INVOKABLE void toggleMute();
  Q_INVOKABLE void toggleSolo();
  Q_INVOKABLE void beginRename();
  Q_INVOKABLE void editDraftName(const QString& text);
  Q_INVOKABLE void commitRename();
  Q_INVOKABLE void cancelRename();
  Q_INVOKABLE void faderFieldFocusChanged(bool focused);
  Q_INVOKABLE void faderTextEdited(const QString& text);
  Q_INVOKABLE void faderReturnPressed();
  Q_INVOKABLE void faderEscapePressed();
  Q_INVOKABLE void sliderMoved(double position);
  Q_INVOKABLE void sliderPressedChanged(bool pressed);
  Q_INVOKABLE void resetFader();
  // The context menu: entries of {kind ("item", "submenu", "separator"), title, enabled, checked,
  // destructive, items}; triggerMenu runs entry `index` (and `subIndex` of a submenu).
  Q_INVOKABLE QVariantList menuEntries();
  Q_INVOKABLE void triggerMenu(int index, int subIndex = -1);

 signals:
  void headerChanged();
  void dragOffsetChanged();
  void reorderingChanged();
  void materialized();
  // The view should take keyboard focus from the dB field.
  void faderFocusReleased();
  // The rename field should take keyboard focus.
  void renameBegan();
  void controlFramesChanged();
  // The view should measure the control frames again.
  void controlFramesStale();

 protected:
  void itemChange(ItemChange change, const ItemChangeData& value) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseUngrabEvent() override;

 private:
  // As its window prepares a frame: when the header reports and lies elsewhere in the window than
  // at the last look, its frames are stale.
  void lookWhereItLies();
  void showOffset(double offset);
  void springBack();
  void returnStep();

  std::unique_ptr<TrackHeaderController> header_;
  QMetaObject::Connection frameLook_;
  std::optional<QPointF> lastScenePosition_;
  std::unique_ptr<FaderFieldController> fader_;
  std::vector<TrackMenuItem> menu_;
  MuteSoloPickerState picker_{MuteSoloPickerState::Selection::none};
  bool dropTarget_ = false;
  QVariantMap controlFrames_;
  bool dark_ = false;
  bool reordering_ = false;
  std::optional<double> rowTarget_;  // the last row position asked for; a spring may still run to it
  bool pressed_ = false;
  QPointF pressPosition_;
  MainLoop* mainLoop_ = nullptr;
  double shownOffset_ = 0;
  double returnFrom_ = 0;
  int returnTicks_ = 0;
  DelayedPost returnTick_;
};

}  // namespace orvin::editor
