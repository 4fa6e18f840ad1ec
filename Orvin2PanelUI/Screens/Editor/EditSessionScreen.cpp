/*
 * Connects the editor engine and the stored settings to the properties the view binds. Engine
 * changes arrive in engineChanged(), which updates the zoom tick, the undo state or the notice;
 * settings changes are queued to this object's thread and announced by one shared signal. Most
 * getters read the engine, settings or services afresh instead of caching, so a change signal is
 * what makes the view see new values. Calls from the view pass through here to the engine, the
 * settings or the supplied services.
 */
#include "Orvin2PanelUI/Screens/Editor/EditSessionScreen.h"

#include <QRectF>
#include <QVariantMap>

#include <cmath>

#include "Orvin2PanelUI/CoreExtensions/OnboardingFrameChangePolicy.h"
#include "Orvin2PanelUI/CoreExtensions/RememberedFolders.h"
#include "Orvin2PanelUI/Navigation/EditorKeyBindingsSetting.h"
#include "Orvin2PanelUI/Screens/Editor/EditorLoadNotice.h"
#include "OrvinEditorEngine/Core/MultiTrackEngine.h"
#include "OrvinEditorEngine/Views/TimelineKeyBindingsValue.h"
#include "Platform/Defaults/Defaults.h"

namespace orvin2 {

namespace {

// The engine's undo and redo stacks as the window's commands read them.
class EngineUndoHistory final : public EditorUndoHistory {
 public:
  // Keeps only a reference, so each query gives the engine's state at the time of the call, and
  // the engine must outlive this object.
  explicit EngineUndoHistory(orvin::editor::MultiTrackEngine& engine) : engine_(engine) {}
  bool canUndo() const override { return engine_.canUndo(); }
  bool canRedo() const override { return engine_.canRedo(); }
  std::optional<std::string> undoActionName() const override { return engine_.undoActionName(); }
  std::optional<std::string> redoActionName() const override { return engine_.redoActionName(); }
  void undo() override { engine_.undo(); }
  void redo() override { engine_.redo(); }

 private:
  orvin::editor::MultiTrackEngine& engine_;
};

}  // namespace

// The track count is taken before the subscription starts, so tracks already in the engine do not
// pass for arrivals. The subscription is declared after the members engineChanged() uses, so these
// are built before it begins and destroyed after it ends.
EditSessionScreen::EditSessionScreen(orvin::editor::MultiTrackEngine& engine, const platform::Clock& clock,
                                     platform::Defaults& settings, Services services, QObject* parent)
    : QObject(parent),
      engine_(engine),
      settings_(settings),
      services_(std::move(services)),
      arrivals_(clock),
      trackCount_(engine.tracks().size()),
      history_(std::make_shared<EngineUndoHistory>(engine)),
      subscription_(engine.subscribe([this](orvin::editor::EngineProperty property) { engineChanged(property); })) {
  // Observers run on the writing thread (never after the observation ends with this object): the
  // change is announced on this object's, and a post pending when it goes goes with it.
  settingsObservation_ = settings.observe([this](const std::string& key) {
    if (key != EditorKeyBindingsSetting::kDefaultsKey && key != kWaveformDetailKey && key != kTrackPanelWidthKey) return;
    QMetaObject::invokeMethod(this, [this] { emit settingsChanged(); }, Qt::QueuedConnection);
  });
}

void EditSessionScreen::engineChanged(orvin::editor::EngineProperty property) {
  using orvin::editor::EngineProperty;
  if (property == EngineProperty::tracks) {
    // The new count is stored on every change, falls included: after 5 to 0, the next rise starts
    // from 0 and zooms again.
    const std::size_t before = std::exchange(trackCount_, engine_.tracks().size());
    if (arrivals_.countChanged(before, trackCount_)) {
      // A counter rather than a flag, so two requests in a row are still two changes for the view.
      ++zoomToFitTick_;
      emit zoomToFitTickChanged();
    }
  } else if (property == EngineProperty::canUndo || property == EngineProperty::canRedo ||
             property == EngineProperty::undoActionName || property == EngineProperty::redoActionName) {
    publishUndo();
  } else if (property == EngineProperty::loadFailures) {
    // One notice per addition that lost files; the next addition's failures replace it, and an
    // addition without failures (or a clear) leaves a shown notice until it is dismissed.
    if (engine_.loadFailures().empty()) return;
    notice_ = engine_.loadFailures();
    emit noticeChanged();
  }
}

void EditSessionScreen::setFocused(bool focused) {
  focused_ = focused;
  publishUndo();
}

void EditSessionScreen::publishUndo() {
  // Publishes the current undo state while focused and nothing otherwise, so engine changes that
  // arrive without focus cannot bring withdrawn actions back.
  timelineUndo_.publish(focused_ ? std::optional(TimelineUndoActions::of(history_)) : std::nullopt);
}

QVariant EditSessionScreen::selectionLength() const {
  // An invalid QVariant stands for no range; a range from 2 to 5.5 gives a length of 3.5.
  if (!selectingRange_) return {};
  return QVariantMap{{"start", selectingRange_->start},
                     {"end", selectingRange_->end},
                     {"length", selectingRange_->end - selectingRange_->start}};
}

void EditSessionScreen::reportSelectingRange(bool active, double start, double end) {
  std::optional<orvin::editor::TimeRange> range;
  if (active && std::isfinite(start) && std::isfinite(end)) range = orvin::editor::TimeRange::from(start, end);
  // Repeated reports of the same range, or of none, send no signal.
  if (range == selectingRange_) return;
  selectingRange_ = range;
  emit selectionLengthChanged();
}

QVariantList EditSessionScreen::trackCategories() const {
  // Asked for on every read; without the service, a default-constructed ImportDefaults supplies
  // the categories and the style.
  const ImportDefaults defaults = services_.importDefaults ? services_.importDefaults() : ImportDefaults{};
  QVariantList list;
  for (const auto& category : EditSessionRules::trackCategories(defaults.categories, defaults.naming.colourStyle)) {
    list.push_back(QVariantMap{{"name", QString::fromStdString(category.name)}, {"color", category.color}});
  }
  return list;
}

QString EditSessionScreen::noticeTitle() const { return QString::fromStdString(EditorLoadNotice::title(notice_)); }

QString EditSessionScreen::noticeMessage() const { return QString::fromStdString(EditorLoadNotice::message(notice_)); }

bool EditSessionScreen::drawsMinMax() const {
  // A missing value, or one that is not text, gives false and so full waveforms.
  const auto stored = settings_.object(kWaveformDetailKey);
  const std::string* text = stored ? stored->stringIf() : nullptr;
  return text != nullptr && EditSessionRules::drawsMinMax(*text);
}

QVariant EditSessionScreen::keyBindings() const {
  return QVariant::fromValue(EditorKeyBindingsSetting(settings_).timeline());
}

double EditSessionScreen::trackPanelWidth() const {
  const auto stored = settings_.object(kTrackPanelWidthKey);
  const std::optional<double> width = stored ? stored->asDouble() : std::nullopt;
  // A stored 320 is used as it is, while a missing, non-numeric, infinite or negative value falls
  // back to 200.
  return width && std::isfinite(*width) && *width > 0 ? *width : kDefaultTrackPanelWidth;
}

void EditSessionScreen::setTrackPanelWidth(double width) {
  // The comparison is with the width in effect, so setting 200 while nothing is stored writes
  // nothing.
  if (!std::isfinite(width) || width <= 0 || width == trackPanelWidth()) return;
  settings_.set(kTrackPanelWidthKey, width);
  // Announced here without waiting for the event loop; the observer set up in the constructor
  // queues its own signal for the same key.
  emit settingsChanged();
}

QUrl EditSessionScreen::pickerFolder() const {
  const auto folder = RememberedFolders(settings_).rememberedDirectory(FilePickerLocation::audioFiles);
  return folder ? QUrl::fromLocalFile(QString::fromStdString(folder->string())) : QUrl();
}

// Tracks present at construction are already in trackCount_ and never count as a rise, so this
// call is what zooms to them.
void EditSessionScreen::appeared() {
  if (engine_.tracks().empty()) return;
  ++zoomToFitTick_;
  emit zoomToFitTickChanged();
}

void EditSessionScreen::addFiles(const QList<QUrl>& urls) {
  std::vector<std::filesystem::path> files;
  for (const QUrl& url : urls) {
    if (url.isLocalFile()) files.emplace_back(url.toLocalFile().toStdString());
  }
  if (files.empty()) return;
  // Must come before the service call below, which moves the list away.
  RememberedFolders(settings_).remember(FilePickerLocation::audioFiles, files.front());
  emit pickerFolderChanged();
  if (services_.addFiles) services_.addFiles(std::move(files));
}

void EditSessionScreen::reorderByVardaRename() {
  const ImportDefaults defaults = services_.importDefaults ? services_.importDefaults() : ImportDefaults{};
  // Reordering does not raise the track count, so it does not trigger a zoom to fit.
  engine_.reorderTracks(
      EditSessionRules::reorderedByCategory(engine_.tracks(), defaults.categories, services_.classification));
}

QVariantMap EditSessionScreen::controlFrames() const {
  QVariantMap frames;
  for (const auto& [name, rect] : controlFrames_) {
    frames.insert(QString::fromStdString(name), QRectF(rect.x, rect.y, rect.width, rect.height));
  }
  return frames;
}

void EditSessionScreen::reportControlFrames(const QVariantMap& frames) {
  std::map<std::string, OnboardingRect> next;
  for (auto it = frames.begin(); it != frames.end(); ++it) {
    // Both integer and floating-point rectangles are accepted. A skipped entry is absent from the
    // new map, so a frame known before under that name counts as dropped.
    if (it.value().typeId() != QMetaType::QRectF && it.value().typeId() != QMetaType::QRect) continue;
    const QRectF rect = it.value().toRectF();
    next.emplace(it.key().toStdString(), OnboardingRect{rect.x(), rect.y(), rect.width(), rect.height()});
  }
  // The comparison is with the last accepted frames, since a rejected report is not kept; small
  // moves in one direction therefore add up until they pass the tolerance.
  if (!OnboardingFrameChangePolicy::hasMeaningfulChange(controlFrames_, next)) return;
  controlFrames_ = std::move(next);
  emit controlFramesChanged();
}

void EditSessionScreen::dismissNotice() {
  // Without a shown notice there is no signal, so leaveEditor() can call this unconditionally.
  if (notice_.empty()) return;
  notice_.clear();
  emit noticeChanged();
}

void EditSessionScreen::leaveEditor() {
  // Cleared first, so the notice does not reappear when the editor is next shown.
  dismissNotice();
  if (services_.leave) services_.leave();
}

// The categories are not cached, so the signal alone makes the view read the new ones.
void EditSessionScreen::categoriesChanged() { emit trackCategoriesChanged(); }

}  // namespace orvin2
