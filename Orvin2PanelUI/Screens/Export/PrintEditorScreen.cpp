/*
 * Turns the export model's draft into what the print editor shows and turns the user's choices
 * back into draft writes. Most choices go through the draft store, whose draftChanged() signal
 * then rebuilds both lists and announces the derived values. Typed names and range texts wait
 * outside the draft until they are flushed, the range after an idle time or at commit. The screen
 * also keeps state the draft lacks, such as the range kind, the picked marker ends, filters and
 * closed folders. open() resets that state for each presentation and seeds the range from the
 * draft.
 */
#include "Orvin2PanelUI/Screens/Export/PrintEditorScreen.h"

#include <QPointer>
#include <qcoro/qcorotask.h>

#include <algorithm>
#include <utility>

#include "Orvin2PanelUI/Navigation/PanelContentRules.h"
#include "Orvin2PanelUI/Screens/Export/MarkerEndpointResolution.h"
#include "Orvin2PanelUI/Screens/Export/ProToolsExportSessionViewModel.h"
#include "VardaAAXPanelKit/AAXPanelClient/PanelClockTimers.h"

namespace orvin2 {
namespace {

// The length is passed along because a string_view need not end in a zero byte.
QString editorText(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Null for a marker range or no range. The pointer leads into the draft itself, so it must not be
// kept across a draft write.
const RangeChoice::Time* timeRange(const PrintDraft& draft) { return std::get_if<RangeChoice::Time>(&draft.range.value); }

// Entry 0 stands for no endpoint, so each choice sits one place later in the menu than in
// `choices`. entryOf() and choiceAt() apply the same shift and must change together with this.
QStringList pickerEntries(const std::vector<MarkerEndpoint>& choices) {
  QStringList entries{editorText(PrintEditorScreen::kNoEndpoint)};
  for (const auto& choice : choices) entries.push_back(QString::fromStdString(choice.displayName()));
  return entries;
}

// The second choice is entry 2. An endpoint no longer among the choices shows as entry 0.
int entryOf(const std::optional<MarkerEndpoint>& endpoint, const std::vector<MarkerEndpoint>& choices) {
  if (!endpoint) return 0;
  const auto found = std::find(choices.begin(), choices.end(), *endpoint);
  return found == choices.end() ? 0 : static_cast<int>(found - choices.begin()) + 1;
}

// With three choices, entries 1 to 3 are valid and entry 3 reads choices[2]; 0 and anything out of
// range mean no endpoint.
std::optional<MarkerEndpoint> choiceAt(int entry, const std::vector<MarkerEndpoint>& choices) {
  if (entry < 1 || entry > static_cast<int>(choices.size())) return std::nullopt;
  return choices[static_cast<std::size_t>(entry - 1)];
}

}  // namespace

PrintEditorScreen::PrintEditorScreen(ProToolsExportSessionViewModel& model, platform::Sleeper& clock, QObject* parent)
    : QObject(parent),
      model_(model),
      timers_(std::make_unique<varda::panelkit::PanelClockTimers>(clock, *this)),
      tracks_(this),
      categories_(this) {
  connect(&model_, &ProToolsExportSessionViewModel::isEditorPresentedChanged, this, &PrintEditorScreen::presentedFlagChanged);
  connect(&model_, &ProToolsExportSessionViewModel::editorModeChanged, this, &PrintEditorScreen::modeChanged);
  // Each of these can change the menu's entries or which one is current, so they share one signal.
  for (auto signal : {&ProToolsExportSessionViewModel::routesChanged, &ProToolsExportSessionViewModel::routesLoadingChanged,
                      &ProToolsExportSessionViewModel::settingsChanged, &ProToolsExportSessionViewModel::mixSourceChanged}) {
    connect(&model_, signal, this, &PrintEditorScreen::mixSourceChanged);
  }
  // The slot runs inside the store's update(), before that call returns. State that the lists or
  // range getters read, such as rangeKind_ or an endpoint, must therefore be set before the draft
  // is written.
  connect(&model_.draftStore(), &PrintDraftStore::draftChanged, this, [this] {
    emit draftChanged();
    emit rangeChanged();
    emit mixSourceChanged();
    refreshTracks();
    refreshCategories();
  });
  connect(&model_, &ProToolsExportSessionViewModel::draftTrackOutlineChanged, this, &PrintEditorScreen::refreshTracks);
  connect(&model_, &ProToolsExportSessionViewModel::sessionTracksChanged, this, &PrintEditorScreen::refreshCategories);
  connect(&model_, &ProToolsExportSessionViewModel::trackVisibilityChanged, this, &PrintEditorScreen::refreshTracks);
  connect(&model_, &ProToolsExportSessionViewModel::settingsChanged, this, &PrintEditorScreen::refreshCategories);
  connect(&model_, &ProToolsExportSessionViewModel::routesChanged, this, &PrintEditorScreen::refreshCategories);
  connect(&model_, &ProToolsExportSessionViewModel::markersChanged, this, [this] {
    emit markersChanged();
    // Reseeding comes between the two signals so that listeners to rangeChanged() read endpoints
    // already matched against the new markers.
    if (isPresented()) reseedMarkersIfPossible();
    emit rangeChanged();
  });
  // An editor that is already showing sends no change signal, so it has to be opened here.
  wasPresented_ = model_.isEditorPresented();
  if (wasPresented_) open();
}

PrintEditorScreen::~PrintEditorScreen() = default;

// Built anew on each call from the model's current state, so an index into it means something only
// until the routes, settings or draft change.
std::vector<std::optional<RouteOutput>> PrintEditorScreen::mixSourceChoices() const {
  return PrintEditorRules::mixSourceOptions(model_.draftFollowedMixSource(), model_.draft().mixSource,
                                            model_.offerableRoutes());
}

QStringList PrintEditorScreen::mixSourceTitles() const {
  QStringList titles;
  for (const auto& choice : mixSourceChoices()) {
    titles << (choice ? QString::fromStdString(RouteOutput::scrubbedName(choice->name))
                      : editorText(PrintEditorRules::kNoMappedOutput));
  }
  return titles;
}

// -1 tells the menu that the current source is not among its entries.
int PrintEditorScreen::mixSourceIndex() const {
  const auto index =
      PrintEditorRules::mixSourceSelection(mixSourceChoices(), model_.draftFollowedMixSource(), model_.draft().mixSource);
  return index ? static_cast<int>(*index) : -1;
}

QString PrintEditorScreen::mixSourceHelp() const {
  const auto choices = mixSourceChoices();
  const int index = mixSourceIndex();
  // The index is tested first because -1 must not reach the vector.
  const bool none = index < 0 || !choices[static_cast<std::size_t>(index)];
  return none ? editorText(PrintEditorRules::kNoMappedOutputHelp) : QString();
}

bool PrintEditorScreen::mixSourceLoading() const { return model_.routesLoading(); }

void PrintEditorScreen::chooseMixSource(int entry) {
  const auto choices = mixSourceChoices();
  if (entry < 0 || static_cast<std::size_t>(entry) >= choices.size()) return;
  // Picking the followed source stores none, so the print goes on following the session.
  const auto stored =
      PrintEditorRules::chosenMixSource(choices[static_cast<std::size_t>(entry)], model_.draftFollowedMixSource());
  model_.draftStore().update([&](PrintDraftFields& fields) { fields.mixSource = stored; });
}

bool PrintEditorScreen::isPresented() const { return model_.isEditorPresented(); }

QString PrintEditorScreen::title() const { return editorText(model_.editorMode().editing ? kEditTitle : kCreateTitle); }

QString PrintEditorScreen::commitTitle() const { return editorText(model_.editorMode().editing ? kSaveTitle : kCreateTitle); }

// A print needs a source: at least one track or category, or the whole mix, which needs neither.
// Name and range play no part.
bool PrintEditorScreen::canCommit() const {
  const auto& draft = model_.draft();
  return !draft.trackNames.empty() || !draft.categoryIDs.empty() || draft.isWholeMix;
}

bool PrintEditorScreen::offersFavorite() const { return model_.draftOffersFavorite(); }
bool PrintEditorScreen::addToFavorites() const { return model_.draft().addToFavorites; }
QString PrintEditorScreen::draftName() const { return QString::fromStdString(model_.draft().name); }
bool PrintEditorScreen::isMute() const { return model_.draft().mode == Mode::mute; }
bool PrintEditorScreen::isWholeMix() const { return model_.draft().isWholeMix; }

// Empty for a marker range or no range, the same text as for a time range left blank.
QString PrintEditorScreen::rangeStart() const {
  const auto* time = timeRange(model_.draft());
  return time ? QString::fromStdString(time->start) : QString();
}

QString PrintEditorScreen::rangeStop() const {
  const auto* time = timeRange(model_.draft());
  return time ? QString::fromStdString(time->stop) : QString();
}

std::vector<MarkerEndpoint> PrintEditorScreen::startChoices() const { return MarkerEndpoint::startOptions(model_.markers()); }
std::vector<MarkerEndpoint> PrintEditorScreen::endChoices() const { return MarkerEndpoint::endOptions(model_.markers()); }
QStringList PrintEditorScreen::startOptions() const { return pickerEntries(startChoices()); }
QStringList PrintEditorScreen::endOptions() const { return pickerEntries(endChoices()); }
int PrintEditorScreen::startEndpointIndex() const { return entryOf(startEndpoint_, startChoices()); }
int PrintEditorScreen::endEndpointIndex() const { return entryOf(endEndpoint_, endChoices()); }

// Judges the ends picked on screen and not the stored range, because the draft holds no range
// while one end is still missing.
std::optional<std::string> PrintEditorScreen::rangeProblem() const {
  return PrintEditorRules::rangeProblem(startEndpoint_, endEndpoint_, model_.markerStartTimes());
}

std::optional<MarkerEndpoint> PrintEditorScreen::resolveEndpoint(const MarkerEndpoint& stored) const {
  return resolveMarkerEndpoint(stored, model_.markers());
}

// Speaks up only when no markers are listed, the draft has a marker range and at least one of its
// ends could not be matched. It names the stored ends, since the pickers can't show them.
QString PrintEditorScreen::keptRange() const {
  const auto* stored = std::get_if<MarkerRange>(&model_.draft().range.value);
  if (!model_.markers().empty() || stored == nullptr || (startEndpoint_ && endEndpoint_)) return {};
  return QString::fromStdString("Keeping this print\u2019s range: " + stored->start.displayName() + " \u2192 " +
                                stored->end.displayName() + ".");
}

void PrintEditorScreen::presentedFlagChanged() {
  const bool presented = model_.isEditorPresented();
  // A repeated signal with the same value must not run open() again, which would wipe what the
  // user has typed and folded.
  if (presented == wasPresented_) return;
  wasPresented_ = presented;
  if (presented) {
    open();
  } else {
    typedName_.reset();
    dropTypedRange();
    // A selection read may still be under way. Raising the count makes its answer stale, so it
    // can't write into a draft after the editor has closed.
    ++selectionRead_;
    isReadingSelection_ = false;
  }
  emit presentedChanged();
}

// Resets come first, then the seeding, then the lists. Seeding earlier would lose the endpoints to
// the reset, and refreshing earlier would build the rows with the last presentation's filters and
// closed folders.
void PrintEditorScreen::open() {
  typedName_.reset();
  dropTypedRange();
  rangeKind_ = RangeKind::time;
  hasEditedRange_ = false;
  isReadingSelection_ = false;
  startEndpoint_.reset();
  endEndpoint_.reset();
  closedFolders_.clear();
  if (!trackFilter_.isEmpty()) {
    trackFilter_.clear();
    emit trackFilterChanged();
  }
  categoryFilter_.clear();
  seedFromDraft();
  refreshTracks();
  refreshCategories();
  emit rangeChanged();
}

// Cancels both idle timers as well as clearing the texts; 0 means no timer is running. Called
// wherever a waiting text could otherwise overwrite a newer range.
void PrintEditorScreen::dropTypedRange() {
  for (auto* timer : {&startTimer_, &stopTimer_}) {
    if (*timer != 0) timers_->cancel(*timer);
    *timer = 0;
  }
  typedRange_ = {};
}

std::size_t PrintEditorScreen::pendingRangeTimers() const { return timers_->pendingCount(); }

void PrintEditorScreen::seedFromDraft() {
  const auto& range = model_.draft().range;
  rangeKind_ = PrintEditorRules::seededKind(range);
  // For a time range or none the endpoints keep their values; open() has already cleared them.
  if (const auto* markers = std::get_if<MarkerRange>(&range.value)) {
    startEndpoint_ = resolveEndpoint(markers->start);
    endEndpoint_ = resolveEndpoint(markers->end);
  }
}

// Markers can arrive after the editor has opened, when stored ends could not yet be matched. Once
// the user has edited the range, or both ends are matched, a later marker list no longer changes
// the picks.
void PrintEditorScreen::reseedMarkersIfPossible() {
  if (hasEditedRange_ || (startEndpoint_ && endEndpoint_)) return;
  seedFromDraft();
}

// The text stays out of the draft until flushName(), so typing does not rebuild the lists at each
// key.
void PrintEditorScreen::typeName(const QString& text) { typedName_ = text.toStdString(); }

void PrintEditorScreen::flushName() {
  // No value means nothing was typed since opening, which differs from a typed empty name: that
  // one is written.
  if (!typedName_ || *typedName_ == model_.draft().name) return;
  model_.draftStore().update([&](PrintDraftFields& d) { d.name = *typedName_; });
}

void PrintEditorScreen::typeRangeEnd(bool isStart, const QString& text) {
  if (!isPresented()) return;
  (isStart ? typedRange_.start : typedRange_.stop) = text.toStdString();
  // A reference to the member itself, so that the callback below clears the id of the end it was
  // started for. Each end has its own timer, restarted by each new text.
  std::uint64_t& timer = isStart ? startTimer_ : stopTimer_;
  if (timer != 0) timers_->cancel(timer);
  timer = timers_->startAfter(kRangeIdle, [this, &timer] {
    // Cleared before the flush, so that 0 again means no timer and a fired one is not cancelled
    // later.
    timer = 0;
    flushRange();
  });
}

void PrintEditorScreen::flushRange() {
  // Takes both ends at once and empties the store of typed texts before writing. If start and stop
  // were both typed, the first timer to fire writes them together, and the second finds nothing
  // pending and changes nothing.
  const auto pending = std::exchange(typedRange_, {});
  if (const auto range = PrintEditorRules::flushedRange(pending, model_.draft().range)) {
    model_.draftStore().update([&](PrintDraftFields& d) { d.range = *range; });
  }
}

void PrintEditorScreen::chooseRangeKind(int kind) {
  if (kind < 0 || kind > static_cast<int>(RangeKind::selection)) return;
  const auto chosen = static_cast<RangeKind>(kind);
  // Choosing the current kind again keeps the range; without this return it would be blanked.
  if (chosen == rangeKind_) return;
  // Text typed for the kind being left must not land on the range written now.
  dropTypedRange();
  // Set before the draft is written, since the write announces rangeChanged() at once and
  // listeners would still read the old kind.
  rangeKind_ = chosen;
  hasEditedRange_ = true;
  switch (chosen) {
    case RangeKind::time:
    case RangeKind::beats:
      // Both kinds store plain texts, and a text in one notation means nothing in the other, so
      // the old ones are blanked.
      model_.draftStore().update([](PrintDraftFields& d) { d.range = RangeChoice::time("", ""); });
      break;
    case RangeKind::markers:
      // Endpoints picked earlier survive a visit to another kind, so returning to markers writes
      // that pair again.
      writeMarkerRange();
      break;
    case RangeKind::selection:
      // Blanked right away, so the former range does not stand in the draft while the selection is
      // being read.
      model_.draftStore().update([](PrintDraftFields& d) { d.range = RangeChoice::time("", ""); });
      readSelection();
      break;
  }
  emit rangeChanged();
}

// The draft takes a marker range only as a full pair. With one end missing it holds no range, and
// the picked end lives on in this screen alone.
void PrintEditorScreen::writeMarkerRange() {
  model_.draftStore().update([&](PrintDraftFields& d) {
    d.range = startEndpoint_ && endEndpoint_ ? RangeChoice::markers(MarkerRange{*startEndpoint_, *endEndpoint_})
                                             : RangeChoice::none();
  });
}

void PrintEditorScreen::readSelection() {
  // Each read gets its own number. If read 1 is still waiting when read 2 starts, the count is 2
  // and the answer to read 1 is dropped.
  const auto generation = ++selectionRead_;
  isReadingSelection_ = true;
  // The coroutine captures nothing and takes its values as parameters, which are copied into its
  // frame. Captures would belong to the temporary lambda, which is gone by the time the read
  // resumes.
  [](QPointer<PrintEditorScreen> self, std::uint64_t generation) -> QCoro::Task<void> {
    const auto selection = co_await self->model_.readTimelineSelection();
    // The screen may have been destroyed during the wait, which the QPointer shows as null, so it
    // is tested before any member is read. A newer read or a closed editor shows as a different
    // count.
    if (!self || self->selectionRead_ != generation) co_return;
    self->isReadingSelection_ = false;
    // Nothing selected now is the whole session: a selection read before must not stay behind.
    if (self->rangeKind_ == RangeKind::selection) {
      const auto range = selection ? RangeChoice::time(selection->start, selection->stop) : RangeChoice::time("", "");
      if (self->model_.draft().range != range) self->model_.draftStore().update([&](PrintDraftFields& d) { d.range = range; });
    }
    // Sent even when the range stayed the same, because the reading state has ended.
    emit self->rangeChanged();
  }(QPointer(this), generation);
}

void PrintEditorScreen::readSelectionAgain() {
  // Other kinds hold a range the user entered, which a fresh read must not replace.
  if (rangeKind_ != RangeKind::selection) return;
  readSelection();
  emit rangeChanged();
}

// Entry 0 clears the start, which also takes the marker range out of the draft until both ends are
// picked again.
void PrintEditorScreen::chooseStartEndpoint(int entry) {
  startEndpoint_ = choiceAt(entry, startChoices());
  hasEditedRange_ = true;
  dropTypedRange();
  writeMarkerRange();
  emit rangeChanged();
}

void PrintEditorScreen::chooseEndEndpoint(int entry) {
  endEndpoint_ = choiceAt(entry, endChoices());
  // From here on reseedMarkersIfPossible() leaves the picks alone, even while the other end is
  // empty.
  hasEditedRange_ = true;
  // A waiting text would otherwise be flushed later and turn the marker range into a time range.
  dropTypedRange();
  writeMarkerRange();
  emit rangeChanged();
}

void PrintEditorScreen::toggleFavorite() { model_.draftStore().setAddToFavorites(!model_.draft().addToFavorites); }

// 0 is solo, 1 mute and 2 the whole mix. The whole mix is tested first because it counts as its
// own choice whatever the mode says.
int PrintEditorScreen::modeChoice() const {
  if (isWholeMix()) return 2;
  return isMute() ? 1 : 0;
}

void PrintEditorScreen::chooseMode(int choice) {
  if (choice < 0 || choice > 2) return;
  auto& store = model_.draftStore();
  if (choice == 2) {
    // The whole mix is stored with solo as its mode, so a former mute does not linger behind it.
    store.setMute(false);
    // Tracks and categories are cleared in the same write as the flag. Going back to solo or mute
    // does not restore them.
    store.update([](PrintDraftFields& d) {
      d.isWholeMix = true;
      d.trackNames.clear();
      d.categoryIDs.clear();
    });
    return;
  }
  store.setWholeMix(false);
  store.setMute(choice == 1);
}

int PrintEditorScreen::layout() const { return static_cast<int>(model_.draft().layout); }

QStringList PrintEditorScreen::layoutTitles() const {
  QStringList titles;
  for (const auto title : kLayoutTitles) titles.push_back(editorText(title));
  return titles;
}

void PrintEditorScreen::chooseLayout(int layout) {
  // Mute allows the single-file layouts 0 and 1 and turns down 2 and 3, matching layoutEnabled().
  // The store checks the number's range but not the mode, so this test has to stay here.
  if (isMute() && layout >= static_cast<int>(PrintLayout::individualInterleaved)) return;
  model_.draftStore().setLayout(layout);
}

// One flag per layout title, in the same order. With mute on, the flags from the first individual
// layout onward are false.
QVariantList PrintEditorScreen::layoutEnabled() const {
  QVariantList enabled;
  for (std::size_t layout = 0; layout < kLayoutTitles.size(); ++layout) {
    enabled.push_back(!isMute() || layout < static_cast<std::size_t>(PrintLayout::individualInterleaved));
  }
  return enabled;
}

QString PrintEditorScreen::layoutRefusal() const { return isMute() ? editorText(kMuteLayoutRefusal) : QString(); }

namespace {

// A value missing from the table gives 0, so a menu shows its first entry while the draft keeps
// its own value.
template <class Value, std::size_t N>
int indexIn(const std::array<Value, N>& values, Value value) {
  const auto found = std::find(values.begin(), values.end(), value);
  return found == values.end() ? 0 : static_cast<int>(found - values.begin());
}

template <std::size_t N>
QStringList titlesOf(const std::array<std::string_view, N>& titles) {
  QStringList list;
  for (const auto title : titles) list.push_back(editorText(title));
  return list;
}

}  // namespace

QVariantList PrintEditorScreen::formats() const {
  QVariantList rows;
  // A draft without overrides gives an empty list, the same as one with an empty list of them.
  for (const auto& format : model_.draft().formatOverrides.value_or(std::vector<MultipleAudioFormat>{})) {
    // File type and quality travel as enum numbers, so their title tables must follow the enum
    // order. Sample rate and bit depth travel as positions in their tables, which setFormatField()
    // turns back into values.
    rows.push_back(QVariantMap{{"fileType", static_cast<int>(format.audioFormat)},
                               {"sampleRate", indexIn(kSampleRates, format.sampleRate)},
                               {"bitDepth", indexIn(kBitDepths, format.bitDepth)},
                               {"quality", static_cast<int>(format.mp3Quality)}});
  }
  return rows;
}

QStringList PrintEditorScreen::fileTypeTitles() const { return titlesOf(kFileTypeTitles); }
QStringList PrintEditorScreen::qualityTitles() const { return titlesOf(kQualityTitles); }

QStringList PrintEditorScreen::sampleRateTitles() const {
  QStringList titles;
  // 44100 reads 44k: the thousands, the rest dropped.
  for (const auto rate : kSampleRates) titles.push_back(QStringLiteral("%1k").arg(rate / 1000));
  return titles;
}

QStringList PrintEditorScreen::bitDepthTitles() const {
  QStringList titles;
  for (const auto depth : kBitDepths) titles.push_back(QStringLiteral("%1-bit").arg(depth));
  return titles;
}

void PrintEditorScreen::addFormat() { model_.addDraftFormatOverride(); }
void PrintEditorScreen::removeFormat(int index) { model_.removeDraftFormatOverride(index); }

void PrintEditorScreen::setFormatField(int index, const QString& field, int choice) {
  const auto& overrides = model_.draft().formatOverrides;
  if (!overrides || index < 0 || index >= static_cast<int>(overrides->size()) || choice < 0) return;
  // A copy is edited, since the draft may change only through the store.
  auto format = (*overrides)[static_cast<std::size_t>(index)];
  const auto pick = static_cast<std::size_t>(choice);
  // Each field checks the choice against its own table, so a number too large for it ends in the
  // final branch, as an unknown field does, and leaves the draft alone.
  if (field == QLatin1String("fileType") && pick < kFileTypeTitles.size()) {
    format.audioFormat = static_cast<AudioFormat>(choice);
  } else if (field == QLatin1String("sampleRate") && pick < kSampleRates.size()) {
    format.sampleRate = kSampleRates[pick];
  } else if (field == QLatin1String("bitDepth") && pick < kBitDepths.size()) {
    format.bitDepth = kBitDepths[pick];
  } else if (field == QLatin1String("quality") && pick < kQualityTitles.size()) {
    format.mp3Quality = static_cast<MP3Quality>(choice);
  } else {
    return;
  }
  model_.draftStore().update([&](PrintDraftFields& d) { (*d.formatOverrides)[static_cast<std::size_t>(index)] = format; });
}

QString PrintEditorScreen::namePlaceholder() const {
  // Numbers shown to the user start at 1: editing the print at index 2 reads "Print 3", and a new
  // one beside four listed prints reads "Print 5".
  const auto& editing = model_.editorMode().editing;
  // A new print takes the next number among all listed prints (see DraftSaveInputs::listedCount).
  const auto number = editing ? editing->index + 1 : static_cast<std::int64_t>(model_.prints().size()) + 1;
  return QStringLiteral("Print %1").arg(number);
}

// The common source for the drawn rows, range clicks and the select-all toggle, so these agree on
// what is shown and in which order.
std::vector<TrackOutlineRow> PrintEditorScreen::shownRows() const {
  return PrintEditorRules::visibleRows(model_.draftTrackOutline(), trackFilter_.toStdString(), closedFolders_);
}

// The shown order goes along with the click so that a range click is judged by what the user sees,
// without rows that are filtered out or folded away.
void PrintEditorScreen::clickTrack(const QString& name, bool isRange) {
  std::vector<std::string> order;
  for (const auto& row : shownRows()) order.push_back(row.track.name);
  model_.handleDraftTrackClick(name.toStdString(), isRange, order);
}

void PrintEditorScreen::toggleFolderClosed(const QString& name) {
  const auto folder = name.toStdString();
  // erase() returns 0 when the folder was not closed, so one call both tests and opens it.
  if (!closedFolders_.erase(folder)) closedFolders_.insert(folder);
  refreshTracks();
}

void PrintEditorScreen::setTrackFilter(const QString& filter) {
  if (filter == trackFilter_) return;
  trackFilter_ = filter;
  emit trackFilterChanged();
  refreshTracks();
}

PrintEditorRules::PickingSelection PrintEditorScreen::trackSelection() const {
  std::vector<std::string> shown;
  for (const auto& row : shownRows()) shown.push_back(row.track.name);
  return PrintEditorRules::pickingSelection(shown, model_.draft().trackNames);
}

// Only the shown names are passed on. A partly picked list is selected in full first, and the next
// call deselects it.
void PrintEditorScreen::toggleShownTracks() {
  std::vector<std::string> shown;
  for (const auto& row : shownRows()) shown.push_back(row.track.name);
  if (shown.empty()) return;
  if (trackSelection() == PrintEditorRules::PickingSelection::allSelected) {
    model_.deselectDraftTracks(shown);
  } else {
    model_.selectDraftTracks(shown);
  }
}

void PrintEditorScreen::toggleCategory(const QString& id) { model_.toggleDraftCategory(id.toStdString()); }

void PrintEditorScreen::refreshTracks() {
  std::vector<PrintEditorTrackRow> rows;
  const auto& picked = model_.draft().trackNames;
  for (const auto& row : shownRows()) {
    const bool selected = picked.contains(row.track.name);
    // Partial applies only to a row that is not picked itself: an unpicked folder holding A and B
    // is partial once A is picked, and a picked folder is not.
    const bool partial = !selected && std::any_of(row.descendants.begin(), row.descendants.end(),
                                                  [&](const std::string& name) { return picked.contains(name); });
    rows.push_back({.id = QString::fromStdString(row.track.name),
                    .depth = row.depth,
                    .isFolder = row.isFolder(),
                    .selected = selected,
                    .closed = closedFolders_.contains(row.track.name),
                    .partial = partial,
                    .expandable = row.isFolder() && !row.descendants.empty(),
                    .descendantCount = static_cast<int>(row.descendants.size()),
                    .isHidden = row.track.isHidden,
                    .color = row.track.color});
  }
  tracks_.apply(std::move(rows));
  emit tracksChanged();
}

QString PrintEditorScreen::trackCount() const {
  return QStringLiteral("%1/%2").arg(model_.draftSelectedTrackCount()).arg(model_.draftTrackChoices().size());
}

QString PrintEditorScreen::trackCountHelp() const {
  return QStringLiteral("%1 of %2 tracks selected").arg(model_.draftSelectedTrackCount()).arg(model_.draftTrackChoices().size());
}

// The choice is offered only for a mixed session: 3 hidden of 10 offers it, while 0 or 10 of 10
// does not, as one of the views would then be empty.
bool PrintEditorScreen::offersTrackVisibility() const {
  const auto& tracks = model_.sessionTracks();
  const auto hidden = std::count_if(tracks.begin(), tracks.end(), [](const auto& track) { return track.isHidden; });
  return hidden > 0 && hidden < static_cast<std::ptrdiff_t>(tracks.size());
}

int PrintEditorScreen::trackVisibility() const { return static_cast<int>(model_.trackVisibility()); }

void PrintEditorScreen::setTrackVisibility(int visibility) {
  // The number is checked before the cast, since `hidden` is taken as the last case.
  if (visibility < 0 || visibility > static_cast<int>(TrackVisibility::hidden)) return;
  model_.setTrackVisibility(static_cast<TrackVisibility>(visibility));
}

QString PrintEditorScreen::trackEmptyText() const {
  // An empty session is tested first, so a typed filter is not blamed for it.
  if (model_.draftTrackChoices().empty()) return editorText(PrintEditorRules::kNoTracks);
  if (shownRows().empty()) return QString::fromStdString(PrintEditorRules::noTrackMatch(trackFilter_.toStdString()));
  return {};
}

void PrintEditorScreen::setCategoryFilter(const QString& filter) {
  if (filter == categoryFilter_) return;
  categoryFilter_ = filter;
  refreshCategories();
}

// Categories that can't be added are left out, so the select-all toggle skips them and the list
// can still count as fully selected without them.
std::vector<std::string> PrintEditorScreen::shownAvailableCategoryIDs() const {
  std::vector<std::string> ids;
  for (const auto& category : PrintEditorRules::categoriesMatching(model_.liveCategories(), categoryFilter_.toStdString())) {
    if (model_.draftCategoryOffer(category).isAvailable()) ids.push_back(category.id);
  }
  return ids;
}

PrintEditorRules::PickingSelection PrintEditorScreen::categorySelection() const {
  return PrintEditorRules::pickingSelection(shownAvailableCategoryIDs(), model_.draft().categoryIDs);
}

void PrintEditorScreen::toggleShownCategories() {
  const auto shown = shownAvailableCategoryIDs();
  if (shown.empty()) return;
  if (categorySelection() == PrintEditorRules::PickingSelection::allSelected) {
    model_.removeDraftCategories(shown);
  } else {
    model_.addDraftCategories(shown);
  }
}

QString PrintEditorScreen::categoryCount() const { return QStringLiteral("%1 added").arg(model_.draft().categoryIDs.size()); }

QString PrintEditorScreen::categoriesHelp() const {
  return editorText(PrintEditorRules::categoriesHelp(model_.categoryContext().mode));
}

QString PrintEditorScreen::categoryEmptyText() const {
  const auto categories = model_.liveCategories();
  if (categories.empty()) return editorText(PrintEditorRules::kNoCategories);
  // This looks at the matches regardless of availability, because unavailable categories are
  // listed too and the column is then not empty.
  if (PrintEditorRules::categoriesMatching(categories, categoryFilter_.toStdString()).empty()) {
    return QString::fromStdString(PrintEditorRules::noCategoryMatch(categoryFilter_.toStdString()));
  }
  return {};
}

void PrintEditorScreen::refreshCategories() {
  std::vector<PrintEditorCategoryRow> rows;
  const auto& ticked = model_.draft().categoryIDs;
  // Unavailable categories keep their row, with the offer's hint beside it, and the tick comes
  // from the draft alone.
  for (const auto& category : PrintEditorRules::categoriesMatching(model_.liveCategories(), categoryFilter_.toStdString())) {
    const auto offer = model_.draftCategoryOffer(category);
    rows.push_back({.id = QString::fromStdString(category.id),
                    .name = QString::fromStdString(category.categoryName),
                    .detail = QString::fromStdString(offer.detail()),
                    .ticked = ticked.contains(category.id),
                    .available = offer.isAvailable(),
                    .hint = QString::fromStdString(offer.hint()),
                    .color = category.colorArgb});
  }
  categories_.apply(std::move(rows));
  emit categoriesChanged();
}

void PrintEditorScreen::commit() {
  if (!isPresented() || !canCommit()) return;
  // Text typed just before the click may still be waiting, the range for its idle timer. Both must
  // be in the draft before commitDraft() reads it. Neither flush touches what canCommit() tested.
  flushName();
  flushRange();
  model_.commitDraft();
}

// Typed texts are not dropped here but in presentedFlagChanged(), once the model reports that the
// editor is closed.
void PrintEditorScreen::cancel() { model_.setEditorPresented(false); }

QString PrintEditorScreen::leaveTitle() const { return editorText(PanelContentRules::kLeaveEditorTitle); }
QString PrintEditorScreen::leaveMessage() const { return editorText(PanelContentRules::kLeaveEditorMessage); }
QString PrintEditorScreen::leaveButtonTitle() const { return QString::fromStdString(PanelContentRules::leaveLabel(0, "Print")); }

}  // namespace orvin2
