/*
 * Feeds the prints list: it turns the view model's prints into display rows, favourites first, and
 * hands row actions back to the model by print id. The model holds the prints and the selection; a
 * change there comes back as a signal, on which refreshRows() rebuilds the whole list that the
 * favourites and customs proxies share. Column planning runs beside this, with the measured width
 * and the presence of any ranged print both leading to replan(). The preview controller is driven
 * from here too, by the space key, by collapsing rows and by the editor opening.
 */
#include "Orvin2PanelUI/Screens/Export/PrintsListScreen.h"

#include <QColor>
#include <QPointer>
#include <QVariantMap>
#include <qcoro/qcorotask.h>

#include <algorithm>

#include "Orvin2PanelUI/Screens/Export/PrintsTable/PrintCompactLine.h"
#include "Orvin2PanelUI/Screens/Export/PrintsTable/PrintRowTexts.h"
#include "Orvin2PanelUI/Screens/Export/PrintsTable/ChipTextMeasure.h"
#include "Orvin2PanelUI/Screens/Export/PrintsTable/PrintSourceOptions.h"
#include "Orvin2PanelUI/Screens/Export/PrintsTable/PrintTrackGroups.h"
#include "Orvin2PanelUI/Models/Export/PrintDeletionPrompt.h"
#include "Orvin2PanelUI/Screens/Export/PrintPreviewController.h"
#include "Orvin2PanelUI/Screens/Export/PrintSectionProxy.h"
#include "Orvin2PanelUI/Screens/Export/ProToolsExportSessionViewModel.h"
#include "VardaAAXPanelKit/AAXPanelClient/PanelClockTimers.h"

namespace orvin2 {

namespace {

// The length goes along because a string_view need not end in a null character.
QString qt(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Sets the top byte, so a plain 0xRRGGBB value reads as opaque: 0x3366CC becomes 0xFF3366CC.
QColor rgbColour(std::uint32_t rgb) { return QColor::fromRgb(rgb | 0xFF000000u); }

// The track list's groups as the row view reads them.
QVariantList trackGroupsOf(const Print& print) {
  QVariantList groups;
  for (const auto& group : PrintTrackGroups::groups(print.tracks)) {
    QVariantList tracks;
    for (const auto& track : group.tracks) {
      tracks.push_back(QVariantMap{{"name", QString::fromStdString(track.name)}, {"color", rgbColour(track.rgb)}});
    }
    groups.push_back(QVariantMap{{"name", QString::fromStdString(group.name)},
                                 {"color", rgbColour(group.rgb)},
                                 {"count", static_cast<int>(group.tracks.size())},
                                 {"tracks", tracks}});
  }
  return groups;
}

// The compact line's chip, settings list, badge and layout button.
void fillCompactLine(PrintListRow& row, const Print& print, std::optional<long long> heardCount,
                     const std::string& trackSummary, const std::string& projectFormat,
                     const std::optional<RouteOutput>& projectSource) {
  // Expects a fresh row whose wholeMix, mute and individualTracks are already filled: those three
  // are read below, and the candidates and settings are appended, so a second call on the same row
  // would double them.
  const auto changes = PrintCompactLine::changes(print);
  std::vector<std::string> texts;
  for (const auto& change : changes) texts.push_back(change.text);
  // Without a heard count the chip falls back to the number of tracks stored in the print. A heard
  // count of 0 is a real answer and is kept.
  const long long count = heardCount.value_or(static_cast<long long>(print.tracks.size()));
  for (const auto& candidate : PrintCompactLine::chipCandidates(count, row.wholeMix, texts)) {
    row.chipCandidates.push_back(QString::fromStdString(candidate));
  }
  row.chipHelp = changes.empty() ? QStringLiteral("Show this print's tracks, audio format, mix source and range")
                                 : QString::fromStdString(PrintCompactLine::changesHelp(changes));
  for (const auto& setting : PrintCompactLine::settingRows(print, trackSummary, projectFormat, projectSource)) {
    row.miniSettings.push_back(QVariantMap{{"label", QString::fromStdString(setting.label)},
                                           {"value", QString::fromStdString(setting.value)},
                                           {"isCustom", setting.isCustom},
                                           {"help", QString::fromStdString(setting.helpText())}});
  }
  const auto badge = PrintCompactLine::badgeTexts(PrintCompactLine::badge(print));
  row.miniBadgeHelp = qt(badge.help);
  const auto layout = PrintCompactLine::layoutButtonTexts(row.mute, row.individualTracks);
  row.miniLayoutHelp = qt(layout.help);
  row.miniLayoutLabel = qt(layout.accessibilityLabel);
}

// One of the three is enough: a print with a start time and no stop time counts as ranged. The
// same test sets a row's ranged flag and decides whether the column plan allows for ranges, so the
// two cannot disagree.
bool isRanged(const Print& print) {
  return print.markerRange.has_value() || !print.startTime.empty() || !print.stopTime.empty();
}

// The row of one print, with what the list knows of the screen's state; `warnings` is the model's
// printWarningInputs(), read once for all rows.
PrintListRow rowOf(const ProToolsExportSessionViewModel& model, const Print& print, const std::string& projectFormat,
                   const WarningInputs& warnings) {
  // Counts the whole selection across favourites and customs, not just the section this row is in.
  const long long selectedCount = static_cast<long long>(model.selectedPrintIDs().size());
  const auto heard = model.heardTrackNames(print);
  const auto projectSource = model.settings().mixSource;
  const auto effective = PrintSourceOptions::effective(print, projectSource);
  const auto warning = mixSourceWarning(print, warnings);
  const auto badge = PrintRowTexts::badge(print);
  const auto range = PrintRowTexts::range(print);

  PrintListRow row;
  row.id = print.id;
  row.name = QString::fromStdString(print.effectiveName());
  row.storedName = QString::fromStdString(print.name);
  row.favorite = print.favorite;
  row.selected = model.selectedPrintIDs().contains(print.id);
  row.wholeMix = PrintCompactLine::isWholeMix(print);
  row.mute = print.mode == Mode::mute;
  row.individualTracks = print.format.individualTracks;
  row.hasTracks = !print.tracks.empty();
  row.hasCategories = !print.categories.empty();
  row.ranged = isRanged(print);
  row.onboardingFocus = model.lastCreatedPrintID() == print.id;
  row.sourceUnset = !effective.has_value();
  row.rangeKind = static_cast<int>(range.kind);
  row.badgeLetter = qt(badge.letter);
  row.badgeHelp = qt(badge.help);
  row.badgeLabel = qt(badge.accessibilityLabel);
  row.badgeHint = qt(badge.accessibilityHint);
  row.formatSummary = QString::fromStdString(PrintRowTexts::formatSummary(print));
  row.formatHelpWords = QString::fromStdString(PrintRowTexts::formatHelp(print, true));
  row.formatHelpGlyph = QString::fromStdString(PrintRowTexts::formatHelp(print, false));
  // Keeps "not known" apart from "none heard": missing names give no count, an empty list gives 0.
  const auto heardCount = heard ? std::optional<long long>(static_cast<long long>(heard->size())) : std::nullopt;
  const std::string trackSummary = PrintRowTexts::trackSummary(print, heardCount);
  row.trackSummary = QString::fromStdString(trackSummary);
  row.audioFormat = QString::fromStdString(PrintRowTexts::audioFormatText(print, projectFormat));
  row.audioFormatHelp = qt(PrintRowTexts::audioFormatHelp(print));
  row.rangeText = QString::fromStdString(range.text);
  row.rangeHelp = QString::fromStdString(range.help);
  row.mixSourceWarning = QString::fromStdString(warning.value_or(""));
  row.sourceTitle = QString::fromStdString(PrintSourceOptions::title(effective));
  // A mix source warning takes the place of the ordinary source help, so the tooltip explains the
  // problem first.
  row.sourceHelp = QString::fromStdString(warning ? *warning : PrintSourceOptions::help(effective));
  // The flag is true only for a row that belongs to a selection of two or more. With three prints
  // selected, a fourth, unselected row still gets false, although the count passed is 3.
  row.deleteMenuLabel =
      QString::fromStdString(PrintDeletionPrompt::menuLabel(selectedCount, row.selected && selectedCount > 1));
  const long long deleted = PrintRowTexts::deletionCount(row.selected, selectedCount);
  row.deleteTitle = QString::fromStdString(PrintDeletionPrompt::title(deleted, print.effectiveName()));
  row.deleteConfirmLabel = QString::fromStdString(PrintDeletionPrompt::confirmLabel(deleted));
  row.trackGroups = trackGroupsOf(print);
  // Has to follow the assignments above, because it reads flags already stored in the row.
  fillCompactLine(row, print, heardCount, trackSummary, projectFormat, projectSource);
  return row;
}

}  // namespace

PrintsListScreen::PrintsListScreen(ProToolsExportSessionViewModel& model, platform::Sleeper& clock, QObject* parent)
    : QObject(parent),
      model_(model),
      favorites_(new PrintSectionProxy(list_, true, this)),
      customs_(new PrintSectionProxy(list_, false, this)),
      preview_(new PrintPreviewController(model_, clock, this)),
      timers_(std::make_unique<varda::panelkit::PanelClockTimers>(clock, *this)) {
  using Model = ProToolsExportSessionViewModel;
  // A row mixes the print with the selection, routes, project settings and warnings, so a change
  // in any of them rebuilds all rows. If rowOf() starts to read something else from the model, the
  // signal for it belongs in this list, or rows go stale.
  for (auto signal : {&Model::printsChanged, &Model::selectionChanged, &Model::routesChanged, &Model::mixSourceChanged,
                      &Model::settingsChanged, &Model::lastCreatedPrintIDChanged, &Model::sessionTracksChanged,
                      &Model::mixSourceWarningsChanged}) {
    connect(&model_, signal, this, &PrintsListScreen::refreshRows);
  }
  // Connected after refreshRows(); Qt calls directly connected slots in connection order, so
  // listeners to the screen's own signal find the rows already up to date.
  connect(&model_, &Model::selectionChanged, this, &PrintsListScreen::selectionChanged);
  // The editor's state is passed on as a selection change because catchesDelete() depends on both.
  connect(&model_, &Model::isEditorPresentedChanged, this, &PrintsListScreen::selectionChanged);
  // These two and the playing state below are inputs of catchesSpace(), whose answer can change
  // with each of them.
  for (auto signal : {&Model::selectionChanged, &Model::isEditorPresentedChanged}) {
    connect(&model_, signal, this, &PrintsListScreen::spaceChanged);
  }
  connect(preview_, &PrintPreviewController::isPlayingChanged, this, &PrintsListScreen::spaceChanged);
  // The print editor is a way out of the preview, as the bar's stop is: what plays under it would
  // play on behind the editor and past its close.
  connect(&model_, &Model::isEditorPresentedChanged, this, [this] {
    if (model_.isEditorPresented()) preview_->stop();
  });
  // Also connected after refreshRows(), so the new print's row is in the list before reveal() asks
  // for it to be shown.
  connect(&model_, &Model::lastCreatedPrintIDChanged, this, &PrintsListScreen::reveal);
  // Fills the list for the first time; the connections above only cover later changes.
  refreshRows();
}

// Opens the section that holds the newly created print, then after a delay outlines it and asks
// the view to bring it into sight. The section is opened first, so that the row has kRevealDelay
// to appear before the request goes out.
void PrintsListScreen::reveal() {
  const auto& created = model_.lastCreatedPrintID();
  if (!created) return;
  const auto found = std::find_if(model_.prints().begin(), model_.prints().end(),
                                  [&](const Print& print) { return print.id == *created; });
  // A created print that is no longer in the list counts as not a favourite, so the customs
  // section is the one opened.
  const bool favorite = found != model_.prints().end() && found->favorite;
  if (favorite && !model_.isFavoritesExpanded()) {
    model_.setFavoritesExpanded(true);
  } else if (!favorite && !model_.isCustomExpanded()) {
    model_.setCustomExpanded(true);
  }
  // Copied as text because created refers to the model's own value, which may have changed by the
  // time the timers fire.
  const QString id = QString::fromStdString(created->text());
  // A later reveal does not stop this one; only the outline this one drew is taken away by it.
  timers_->startAfter(kRevealDelay, [this, id] {
    // The id is set before either signal, so a listener reading it during the signal gets the new
    // print.
    justCreatedId_ = id;
    emit justCreatedChanged();
    emit revealRequested(id);
    timers_->startAfter(kOutlineTime, [this, id] {
      // If print B is outlined while A's outline time is still running, A's timer finds B's id
      // here and leaves it alone; B's own timer clears it later.
      if (justCreatedId_ != id) return;
      justCreatedId_.clear();
      emit justCreatedChanged();
    });
  });
}

// The preview has to be dealt with in this body: it was created as a child of the screen, and the
// QObject destructor, which runs afterwards, deletes the children still attached.
PrintsListScreen::~PrintsListScreen() {
  // A preview under way puts Pro Tools back after the list has gone.
  preview_->closeAndDeleteWhenTornDown();
}

std::vector<PrintListRow> PrintsListScreen::rows(const ProToolsExportSessionViewModel& model) {
  // Both values are the same for every print, so they are worked out once here and not again for
  // each row.
  const std::string projectFormat = PrintRowTexts::projectAudioFormatSummary(model.settings().formats);
  const WarningInputs warnings = model.printWarningInputs();
  std::vector<PrintListRow> result;
  result.reserve(model.prints().size());
  // Two passes over the same list keep the model's order within each group: A, B, C, D with B and
  // D as favourites come out as B, D, A, C.
  for (const bool favorites : {true, false}) {
    for (const Print& print : model.prints()) {
      if (print.favorite == favorites) result.push_back(rowOf(model, print, projectFormat, warnings));
    }
  }
  return result;
}

void PrintsListScreen::refreshRows() {
  list_.apply(rows(model_));
  const bool ranged = std::any_of(model_.prints().begin(), model_.prints().end(), isRanged);
  // The columns are planned again only when the first range appears or the last one goes. The flag
  // is stored before replan() reads it, and it is stored even when no width is known yet, so the
  // first measurement plans with the right value.
  if (ranged != hasAnyRange_) {
    hasAnyRange_ = ranged;
    if (lastMeasuredWidth_ > 0) replan();
  }
}

void PrintsListScreen::measureWidth(double width) {
  // A width of zero or less is ignored and the last good one stays, so the plan does not collapse
  // while the view has no size.
  if (width <= 0) return;
  const bool changed = width != lastMeasuredWidth_;
  lastMeasuredWidth_ = width;
  // Runs even for an unchanged width, and before listWidthChanged, so listeners to that signal see
  // columns that fit the new width.
  replan();
  if (changed) emit listWidthChanged();
}

double PrintsListScreen::chipTitleWidth() const {
  // -1 stands for "not measured yet". chipTitle() takes a negative width as no width at all, so
  // this value can be passed straight on to it.
  return lastMeasuredWidth_ > 0 ? PrintCompactLine::chipTitleWidth(lastMeasuredWidth_) : -1;
}

double PrintsListScreen::nameColumnWidth() const {
  return lastMeasuredWidth_ > 0 ? PrintCompactLine::nameColumnWidth(lastMeasuredWidth_) : -1;
}

QString PrintsListScreen::chipTitle(const QStringList& candidates, double availableWidth) const {
  std::vector<std::string> titles;
  for (const QString& candidate : candidates) titles.push_back(candidate.toStdString());
  // Zero is kept as a real width; only negative values become none.
  const auto width = availableWidth >= 0 ? std::optional<double>(availableWidth) : std::nullopt;
  return QString::fromStdString(PrintCompactLine::chipTitle(titles, width, &ChipTextMeasure::width));
}

void PrintsListScreen::replan() {
  // The current columns go in along with the width, so the plan may depend on what is shown now
  // and not on the width alone. The signal is sent only when the plan differs.
  const auto next = PrintsTableLayout::columnsForListWidth(lastMeasuredWidth_, hasAnyRange_, columns_);
  if (next == columns_) return;
  columns_ = next;
  emit columnsChanged();
}

// Malformed id text and an id no longer in the list both give null, which makes the row actions
// below do nothing. The pointer points into the model's own list, so it must not be kept across a
// call that may change the prints.
const Print* PrintsListScreen::findPrint(const QString& id) const {
  const auto uuid = platform::Uuid::parse(id.toStdString());
  if (!uuid) return nullptr;
  const auto& prints = model_.prints();
  const auto found = std::find_if(prints.begin(), prints.end(), [&](const Print& print) { return print.id == *uuid; });
  return found == prints.end() ? nullptr : &*found;
}

void PrintsListScreen::select(const QString& id, bool isRange) {
  // Hands over a copy of the id, as the other actions do, so the argument stays valid even if the
  // model changes its list while handling the call.
  if (const Print* print = findPrint(id)) model_.handlePrintClick(platform::Uuid(print->id), isRange);
}

void PrintsListScreen::edit(const QString& id) {
  if (const Print* print = findPrint(id)) model_.beginEdit(Print(*print));
}

void PrintsListScreen::rename(const QString& id, const QString& name) {
  if (const Print* print = findPrint(id)) model_.renamePrint(platform::Uuid(print->id), name.toStdString());
}

void PrintsListScreen::toggleFavorite(const QString& id) {
  if (const Print* print = findPrint(id)) model_.toggleFavorite(platform::Uuid(print->id));
}

void PrintsListScreen::toggleMode(const QString& id) {
  if (const Print* print = findPrint(id)) model_.toggleMode(platform::Uuid(print->id));
}

void PrintsListScreen::toggleIndividualTracks(const QString& id) {
  if (const Print* print = findPrint(id)) model_.toggleIndividualTracks(platform::Uuid(print->id));
}

void PrintsListScreen::deletePrint(const QString& id) {
  if (const Print* print = findPrint(id)) model_.removePrints(PrintIDSet{print->id});
}

void PrintsListScreen::deleteSelection() {
  if (model_.selectedPrintIDs().empty()) return;
  // Passes a copy, so the set being worked through is not the model's own selection, which may
  // change as prints go.
  model_.removePrints(PrintIDSet(model_.selectedPrintIDs()));
}

// An unknown print gives an empty map. Otherwise "entries" is always there, possibly empty, and
// "placeholder" appears only when there is nothing to choose from.
QVariantMap PrintsListScreen::sourceMenu(const QString& id, bool compact) const {
  QVariantMap menu;
  QVariantList entries;
  const Print* print = findPrint(id);
  if (print == nullptr) return menu;
  if (model_.routesLoading()) {
    menu.insert("placeholder", qt(PrintSourceOptions::kReadingRoutes));
  } else if (compact && model_.offerableRoutes().empty()) {
    menu.insert("placeholder", qt(PrintSourceOptions::kNoRoutes));
  } else {
    const auto project = model_.settings().mixSource;
    const auto effective = PrintSourceOptions::effective(*print, project);
    for (const auto& option : PrintSourceOptions::options(*print, model_.offerableRoutes(), project)) {
      entries.push_back(QVariantMap{{"title", QString::fromStdString(PrintSourceOptions::title(option))},
                                    {"help", QString::fromStdString(PrintSourceOptions::help(option))},
                                    {"checked", option == effective},
                                    {"unset", !option.has_value()}});
    }
    if (entries.isEmpty()) menu.insert("placeholder", qt(PrintSourceOptions::kNoRoutes));
  }
  menu.insert("entries", entries);
  return menu;
}

void PrintsListScreen::chooseSource(const QString& id, int entry) {
  const Print* print = findPrint(id);
  if (print == nullptr || model_.routesLoading()) return;
  const auto project = model_.settings().mixSource;
  // The entry is a position in this list, so the call must take the same arguments as the one in
  // sourceMenu(); a different order or filter here would store another source than the one picked.
  const auto options = PrintSourceOptions::options(*print, model_.offerableRoutes(), project);
  if (entry < 0 || entry >= static_cast<int>(options.size())) return;
  // What is stored can differ from the option picked: written() also weighs the print and the
  // project source.
  const auto written = PrintSourceOptions::written(options[static_cast<std::size_t>(entry)], *print, project);
  model_.setMixSource(written, platform::Uuid(print->id));
}

void PrintsListScreen::closePreviewAfterCollapse(const QString& id, bool atOnce) {
  if (atOnce) {
    preview_->closePanel(id);
    return;
  }
  // The preview is the list's own; it outlives the timers, which go with the screen.
  timers_->startAfter(kPreviewCollapseTime, [preview = QPointer<PrintPreviewController>(preview_), id] {
    if (preview) preview->closePanel(id);
  });
}

void PrintsListScreen::beginCreate() {
  model_.beginCreate();
}

QVariantList PrintsListScreen::shortcutNotes() const {
  // The provider is asked on every call, so changed shortcuts show up the next time the notes are
  // read; without a provider the defaults are listed.
  const auto bindings = printShortcuts_ ? printShortcuts_() : PrintShortcutBindings::defaults();
  QVariantList notes;
  for (const auto& [action, combination] : bindings.ordered()) {
    notes.push_back(QVariantMap{{"title", qt(title(action))},
                                {"keys", combination ? QString::fromStdString(combination->displayText()) : QString()}});
  }
  return notes;
}

void PrintsListScreen::reload() {
  // Discarding comes first; the other way round could throw away what the reload brings in.
  model_.discardSessionPrints();
  model_.reload();
}

bool PrintsListScreen::catchesDelete() const {
  return !model_.selectedPrintIDs().empty() && !model_.isEditorPresented();
}

// The selection may hold an id that is not among the prints, so a selection of one can still give
// null.
const Print* PrintsListScreen::singleSelectedPrint() const {
  if (model_.selectedPrintIDs().size() != 1) return nullptr;
  for (const auto& print : model_.prints()) {
    if (model_.selectedPrintIDs().contains(print.id)) return &print;
  }
  return nullptr;
}

// Must test in the same order as space(), or the key would be caught with no effect or let through
// when it should act. Playing comes first, so a playing preview can be paused whatever else is
// open.
bool PrintsListScreen::catchesSpace() const {
  if (preview_->isPlaying()) return true;
  if (model_.isEditorPresented()) return false;
  return singleSelectedPrint() != nullptr || preview_->isPaused();
}

void PrintsListScreen::space() {
  if (preview_->isPlaying()) {
    preview_->pause();
  } else if (model_.isEditorPresented()) {
    // With the editor open and nothing playing, space is left alone, even if a print is selected.
    return;
  } else if (const Print* print = singleSelectedPrint()) {
    preview_->toggle(QString::fromStdString(print->id.text()));
  } else if (preview_->isPaused()) {
    preview_->resume();
  }
}

QString PrintsListScreen::keyboardDeleteTitle() const {
  const auto count = static_cast<long long>(model_.selectedPrintIDs().size());
  // No name is passed, even for a single selected print, unlike the row's own title, which
  // supplies the print's name.
  return QString::fromStdString(PrintDeletionPrompt::title(count, std::nullopt));
}

QString PrintsListScreen::keyboardDeleteConfirmLabel() const {
  return QString::fromStdString(
      PrintDeletionPrompt::confirmLabel(static_cast<long long>(model_.selectedPrintIDs().size())));
}

QObject* PrintsListScreen::viewModelObject() const { return &model_; }
QObject* PrintsListScreen::favoritesObject() const { return favorites_; }
QObject* PrintsListScreen::customsObject() const { return customs_; }
QObject* PrintsListScreen::previewObject() const { return preview_; }

}  // namespace orvin2
