/*
 * Ties one track header's view to its two controllers. setTrack must run first: until then getters
 * return fallbacks, edits do nothing and presses are ignored. Edits go through the invokables to a
 * controller, and headerChanged makes the view read the bound getters again. A press, its moves
 * and its release or lost grab form one gesture, measured in scene coordinates and guarded by
 * pressed_; the controller decides what it means and supplies the offset to draw. When the gesture
 * ends, that offset decays to 0 in timed steps on the engine's main loop, and a new press cancels
 * them.
 */
#include "OrvinEditorEngine/Views/Timeline/Track/TrackHeaderItem.h"

#include <QMouseEvent>
#include <QPointer>
#include <QQuickWindow>
#include <QVariantMap>

#include <chrono>
#include <cmath>
#include <numbers>

#include "OrvinEditorEngine/Core/MultiTrackEngine.h"

#include "OrvinEditorEngine/Views/EditorControlFrameName.h"
#include "OrvinEditorEngine/Views/EditorInk.h"
#include "OrvinEditorEngine/Views/TimelineKeyEvent.h"

namespace orvin::editor {

namespace {

// QColor's QRgb constructor ignores the alpha byte, so a plain 0xRRGGBB value such as 0x808080
// comes out opaque.
QColor headerColor(std::uint32_t rgb) { return QColor(static_cast<QRgb>(rgb)); }

// The picker holds a single selection, so mute is tested first and hides solo on a track that has
// both.
MuteSoloPickerState::Selection selectionOf(const TrackHeaderController::Inputs& inputs) {
  if (inputs.isMuted) return MuteSoloPickerState::Selection::mute;
  if (inputs.isSoloed) return MuteSoloPickerState::Selection::solo;
  return MuteSoloPickerState::Selection::none;
}

// Flattens a menu entry for QML, calling itself for submenu items. The callback is left out: it
// stays in menu_, and triggerMenu finds it again by index.
QVariantMap entryMap(const TrackMenuItem& entry) {
  // Indexed by the enum's value, so the order must match TrackMenuItem::Kind; a new kind needs its
  // name at the same place.
  static const char* const kinds[] = {"item", "submenu", "separator", "title"};
  QVariantMap map{{"kind", kinds[static_cast<int>(entry.kind)]},
                  {"title", QString::fromStdString(entry.title)},
                  {"enabled", entry.enabled},
                  {"checked", entry.checked},
                  {"destructive", entry.destructive}};
  QVariantList items;
  for (const auto& item : entry.items) items.push_back(entryMap(item));
  map.insert("items", items);
  return map;
}

}  // namespace

TrackHeaderItem::TrackHeaderItem(QQuickItem* parent) : QQuickItem(parent) {
  setAcceptedMouseButtons(Qt::LeftButton);
}

TrackHeaderItem::~TrackHeaderItem() { returnTick_.cancel(); }

namespace {

// The return spring's rate of decay and its damped angular frequency, per second.
constexpr double kReturnNatural = 2 * std::numbers::pi / TrackHeaderItem::returnSpringResponse;
// With a response of 0.4 s the natural frequency is about 15.71 per second, which gives a decay of
// about 12.88.
constexpr double kReturnDecay = TrackHeaderItem::returnSpringDampingFraction * kReturnNatural;
// About 8.99 per second. The damping fraction must stay below 1, or the root becomes zero or not a
// number and the divisions by this value fail.
const double kReturnDamped =
    kReturnNatural * std::sqrt(1 - TrackHeaderItem::returnSpringDampingFraction * TrackHeaderItem::returnSpringDampingFraction);

// The most of the starting offset the spring can still swing through after `seconds`.
double returnSpringEnvelope(double seconds) { return (1 + kReturnDecay / kReturnDamped) * std::exp(-kReturnDecay * seconds); }

}  // namespace

// Closed form of an underdamped spring that starts at 1 with no velocity; the sine term is what
// makes the starting velocity zero. The result goes negative after about 0.28 s, so a header let
// go 100 points away swings roughly 1.1 points past its row before settling.
double TrackHeaderItem::returnSpringRemaining(double seconds) {
  // Written as a negation so that NaN also counts as the start.
  if (!(seconds > 0)) return 1;
  return std::exp(-kReturnDecay * seconds) *
         (std::cos(kReturnDamped * seconds) + kReturnDecay / kReturnDamped * std::sin(kReturnDamped * seconds));
}

void TrackHeaderItem::setTrack(MultiTrackEngine& engine, TrackHeaderController::Inputs inputs) {
  // The selection, id and level are read out here because inputs is moved into the controller
  // below.
  const auto selection = selectionOf(inputs);
  const platform::Uuid id = inputs.track.id;
  const float level = inputs.faderDB;
  // Taken anew on each call, whereas the controllers keep the engine they were built with on the
  // first call.
  mainLoop_ = &engine.mainLoop();
  if (!header_) {
    picker_ = MuteSoloPickerState(selection);
    header_ = std::make_unique<TrackHeaderController>(engine, std::move(inputs));
    header_->onRenameBegan = [this] { emit renameBegan(); };
    fader_ = std::make_unique<FaderFieldController>(engine, id, level);
    fader_->onReleaseFocus = [this] { emit faderFocusReleased(); };
  } else {
    picker_.setSelection(selection);
    header_->setInputs(std::move(inputs));
    fader_->setTrack(id);
    fader_->levelChanged(level);
  }
  emit headerChanged();
}

bool TrackHeaderItem::reportsControlFrames() const { return header_ && header_->inputs().reportsControlFrames; }

QString TrackHeaderItem::muteSoloFrameName() const {
  return reportsControlFrames() ? QString::fromLatin1(EditorControlFrameName::trackHeaderMuteSolo) : QString();
}

QString TrackHeaderItem::volumeFrameName() const {
  return reportsControlFrames() ? QString::fromLatin1(EditorControlFrameName::trackHeaderVolume) : QString();
}

void TrackHeaderItem::itemChange(ItemChange change, const ItemChangeData& value) {
  if (change == ItemSceneChange) {
    // The old window must be let go first, or its frames would go on triggering looks. The stored
    // position belongs to that window's scene, so it is dropped too.
    disconnect(frameLook_);
    lastScenePosition_.reset();
    if (value.window) {
      frameLook_ = connect(value.window, &QQuickWindow::afterAnimating, this, &TrackHeaderItem::lookWhereItLies);
    }
  }
  QQuickItem::itemChange(change, value);
}

void TrackHeaderItem::lookWhereItLies() {
  if (!reportsControlFrames()) {
    lastScenePosition_.reset();
    return;
  }
  const QPointF at = mapToScene(QPointF(0, 0));
  if (lastScenePosition_ == at) return;
  // The first look after a reset has nothing to compare with, so it only records the position; the
  // signal needs a second, different one.
  const bool looked = lastScenePosition_.has_value();
  lastScenePosition_ = at;
  if (looked) emit controlFramesStale();
}

void TrackHeaderItem::reportControlFrames(const QVariantMap& frames) {
  if (frames == controlFrames_) return;
  controlFrames_ = frames;
  emit controlFramesChanged();
}

void TrackHeaderItem::setDropTarget(bool target) {
  if (target == dropTarget_) return;
  dropTarget_ = target;
  emit headerChanged();
}

void TrackHeaderItem::setReordering(bool reordering) {
  if (reordering == reordering_) return;
  reordering_ = reordering;
  emit reorderingChanged();
}

void TrackHeaderItem::moveToRow(double y) {
  // Compared with the last row asked for and not with y(), which may still be on its way there;
  // repeating the same target therefore doesn't disturb a running spring. The first call finds no
  // target and is carried out even for row position 0.
  if (rowTarget_ == y) return;
  rowTarget_ = y;
  setProperty("y", y);  // through the property system, where the view's spring intercepts it
}

void TrackHeaderItem::setDark(bool dark) {
  if (dark == dark_) return;
  dark_ = dark;
  emit headerChanged();
}

// A header that is merely springing back does not count as busy.
bool TrackHeaderItem::isBusy() const {
  return pressed_ || (header_ && header_->isEditingName()) || (fader_ && fader_->isFocused());
}

QString TrackHeaderItem::name() const { return header_ ? QString::fromStdString(header_->inputs().track.name) : QString(); }
QString TrackHeaderItem::categoryName() const {
  return header_ ? QString::fromStdString(header_->inputs().track.category.name) : QString();
}
bool TrackHeaderItem::hasChannelBadge() const { return header_ && header_->inputs().channelCount.has_value(); }
// The badge test comes first because it guards the dereference; any count from 2 up reads as
// stereo.
bool TrackHeaderItem::isStereo() const { return hasChannelBadge() && *header_->inputs().channelCount >= 2; }
bool TrackHeaderItem::selected() const { return header_ && header_->inputs().isSelected; }
int TrackHeaderItem::pickerSelection() const { return static_cast<int>(picker_.selection()); }
bool TrackHeaderItem::showsCategoryLine() const { return header_ && header_->showsCategoryLine(); }
bool TrackHeaderItem::showsFaderRow() const { return header_ && header_->showsFaderRow(); }
double TrackHeaderItem::columnSpacing() const { return header_ ? header_->columnSpacing() : 4; }
double TrackHeaderItem::stripInset() const { return header_ ? header_->stripInset() : 3; }
QString TrackHeaderItem::reorderHelp() const { return header_ ? QString::fromStdString(header_->reorderHelp()) : QString(); }
bool TrackHeaderItem::editingName() const { return header_ && header_->isEditingName(); }
QString TrackHeaderItem::draftName() const { return header_ ? QString::fromStdString(header_->draftName()) : QString(); }
QString TrackHeaderItem::faderDraft() const { return fader_ ? QString::fromStdString(fader_->draft()) : QString(); }
double TrackHeaderItem::faderPosition() const { return fader_ ? fader_->sliderPosition() : 0; }

// The category colour adjusted for graphic contrast; textInk starts from the same colour but asks
// for the text target. An unbound header uses mid grey.
QColor TrackHeaderItem::inkChrome() const {
  const std::uint32_t color = header_ ? header_->inputs().track.category.color : 0x808080;
  return headerColor(EditorInk::legible(color, dark_, EditorInk::ContrastTarget::graphic));
}
QColor TrackHeaderItem::textInk() const {
  const std::uint32_t color = header_ ? header_->inputs().track.category.color : 0x808080;
  return headerColor(EditorInk::legible(color, dark_, EditorInk::ContrastTarget::text));
}
QColor TrackHeaderItem::surfaceColor() const { return toQColor(EditorInk::surface(dark_)); }
QColor TrackHeaderItem::hairlineColor() const { return toQColor(EditorInk::hairline(dark_)); }

// No signal is sent here or in toggleSolo: the picker's selection changes only when setTrack
// brings in the new state.
void TrackHeaderItem::toggleMute() {
  if (header_) header_->toggleMute();
}
void TrackHeaderItem::toggleSolo() {
  if (header_) header_->toggleSolo();
}
void TrackHeaderItem::beginRename() {
  if (!header_) return;
  header_->beginRename();
  emit headerChanged();
}
// Sends no signal, so typing does not make the view read draftName back into the field being
// edited.
void TrackHeaderItem::editDraftName(const QString& text) {
  if (header_) header_->draftEdited(text.toStdString());
}
void TrackHeaderItem::commitRename() {
  if (!header_) return;
  header_->commitRename();
  emit headerChanged();
}
void TrackHeaderItem::cancelRename() {
  if (!header_) return;
  header_->cancelRename();
  emit headerChanged();
}
void TrackHeaderItem::faderFieldFocusChanged(bool focused) {
  if (!fader_) return;
  fader_->focusChanged(focused);
  emit headerChanged();
}
void TrackHeaderItem::faderTextEdited(const QString& text) {
  if (fader_) fader_->textEdited(text.toStdString());
}
void TrackHeaderItem::faderReturnPressed() {
  if (!fader_) return;
  fader_->returnPressed();
  emit headerChanged();
}
void TrackHeaderItem::faderEscapePressed() {
  if (!fader_) return;
  fader_->escapePressed();
  emit headerChanged();
}
void TrackHeaderItem::sliderMoved(double position) {
  if (!fader_) return;
  fader_->sliderMoved(position);
  emit headerChanged();
}
void TrackHeaderItem::sliderPressedChanged(bool pressed) {
  if (!fader_ || !pressed) return;  // the end of a slider drag does nothing
  fader_->sliderDragBegan();
  emit headerChanged();
}
void TrackHeaderItem::resetFader() {
  if (!fader_) return;
  fader_->resetToUnity();
  emit headerChanged();
}

QVariantList TrackHeaderItem::menuEntries() {
  QVariantList entries;
  if (!header_) return entries;
  // Kept so that the indices the view sends back refer to the menu it was given, even if the track
  // has changed since. Separators and titles take up an index as well.
  menu_ = header_->contextMenu();
  for (const auto& entry : menu_) entries.push_back(entryMap(entry));
  return entries;
}

// A negative subIndex means the entry itself; triggerMenu(2, 0) runs the first item of the third
// entry. Indices out of range are dropped, and disabled entries or those without an action run
// nothing.
void TrackHeaderItem::triggerMenu(int index, int subIndex) {
  if (index < 0 || index >= static_cast<int>(menu_.size())) return;
  const TrackMenuItem& entry = menu_[static_cast<std::size_t>(index)];
  if (subIndex >= 0) {
    if (subIndex >= static_cast<int>(entry.items.size())) return;
    const auto& item = entry.items[static_cast<std::size_t>(subIndex)];
    if (item.enabled && item.action) item.action();
  } else if (entry.enabled && entry.action) {
    entry.action();
  }
  emit headerChanged();
}

void TrackHeaderItem::mousePressEvent(QMouseEvent* event) {
  if (!header_) {
    event->ignore();
    return;
  }
  pressed_ = true;
  // Scene coordinates stay put when the header itself moves, so the travel is the pointer's alone:
  // pressed at y 100 and moved to 130, it is 30.
  pressPosition_ = event->scenePosition();
  returnTick_.cancel();  // a header caught on its way back is dragged from its row
  returnTick_ = {};
  showOffset(0);
  event->accept();
}

void TrackHeaderItem::mouseMoveEvent(QMouseEvent* event) {
  if (!pressed_ || !header_) return;
  const QPointF travel = event->scenePosition() - pressPosition_;
  header_->dragMoved(travel.x(), travel.y());
  showOffset(header_->dragOffset());
  emit headerChanged();
}

void TrackHeaderItem::mouseReleaseEvent(QMouseEvent* event) {
  if (!pressed_ || !header_) return;
  const QPointF travel = event->scenePosition() - pressPosition_;
  // Still pressed while the release runs, so that an engine change it causes keeps this header.
  header_->dragReleased(travel.x(), travel.y(), timelineModifierFlags(event->modifiers()));
  pressed_ = false;
  // Starts from the offset last drawn by a move, not from the travel at release.
  springBack();
  emit headerChanged();
}

void TrackHeaderItem::mouseUngrabEvent() {
  // Qt also takes the grab away after an ordinary release. By then pressed_ is false, so only a
  // gesture that was interrupted gets cancelled.
  if (!pressed_ || !header_) return;
  pressed_ = false;
  header_->dragCancelled();
  springBack();
  emit headerChanged();
}

// Drawn over the neighbouring rows while it stands off its own.
void TrackHeaderItem::showOffset(double offset) {
  setZ(offset != 0 ? 1 : 0);
  // Without this check, each move of a press that is not yet a drag would signal an unchanged
  // offset.
  if (offset == shownOffset_) return;
  shownOffset_ = offset;
  emit dragOffsetChanged();
}

void TrackHeaderItem::springBack() {
  returnTick_.cancel();
  returnTick_ = {};
  returnFrom_ = shownOffset_;
  returnTicks_ = 0;
  // A plain click ends here with nothing to animate, and isReturning() stays false because the
  // handle was just emptied.
  if (returnFrom_ == 0 || mainLoop_ == nullptr) {
    showOffset(0);
    return;
  }
  returnStep();
}

// One step of 1/60 s; the spring ends once what is left of it is under a tenth of a point.
void TrackHeaderItem::returnStep() {
  // The posted step may outlive the item, so it holds a guarded pointer and not a bare this.
  QPointer<TrackHeaderItem> self(this);
  returnTick_ = mainLoop_->postDelayed(std::chrono::microseconds(16667), [self] {
    if (!self) return;
    // Time is counted in steps, not read from a clock: step 24 is 0.4 s however late it runs, so a
    // slow loop stretches the motion instead of making it jump.
    const double seconds = ++self->returnTicks_ / 60.0;
    const double left = self->returnFrom_ * returnSpringRemaining(seconds);
    // The envelope is tested because the offset itself passes through 0 while still swinging. From
    // 100 points, step 17 leaves only about -0.07, yet the swing past the row is still to come;
    // the envelope falls below 0.1 at step 37.
    if (std::fabs(self->returnFrom_) * returnSpringEnvelope(seconds) < 0.1) {
      // Emptied before the last offset is shown, so that whoever hears dragOffsetChanged already
      // finds isReturning() false.
      self->returnTick_ = {};
      self->showOffset(0);
      return;
    }
    self->showOffset(left);
    self->returnStep();
  });
}

}  // namespace orvin::editor
