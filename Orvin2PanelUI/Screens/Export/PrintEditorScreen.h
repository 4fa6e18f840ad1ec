// PrintEditorScreen: what the print editor window (PrintEditorWindow.qml) shows and does: the
// title and commit button for creating or editing, the commit rule, the favourite star, the name
// and range texts as typed (written into the draft only at fixed moments), the range kind and
// marker endpoints with their warning (stored markers found as the preview finds them), the type
// menu's refusals for a mute print, whether Escape may ask to leave, and the track and category
// columns: their counts, filters, select-all boxes, closed folders, the track visibility and their
// empty states.
//
// The export screen makes one over the graph's export model and keeps it. The window is shown
// while the model's isEditorPresented is true; each time it opens the editor's own state starts
// afresh and the range controls are seeded from the draft. Every change reaches the draft through
// the model's PrintDraftStore and the model's picking operations. Typed name text waits for Return
// or the commit; a typed range end waits for 400 ms without a keystroke in its field (on the
// graph's clock) or the commit. Closing the editor (Cancel, Escape (then Leave), the window's close,
// the export screen or the graph going) drops what was typed and cancels the range timers, so a
// late timer never overwrites a range set since. GUI thread only.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "Orvin2PanelUI/Screens/Export/PrintEditorLists.h"
#include "Orvin2PanelUI/Screens/Export/PrintEditorRules.h"
#include "Orvin2Shared/Models/Export/MarkerEndpoint.h"

namespace platform {
class Sleeper;
}
namespace varda::panelkit {
class PanelClockTimers;
}

namespace orvin2 {

class ProToolsExportSessionViewModel;

class PrintEditorScreen : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool isPresented READ isPresented NOTIFY presentedChanged)
  Q_PROPERTY(QString title READ title NOTIFY modeChanged)
  Q_PROPERTY(QString commitTitle READ commitTitle NOTIFY modeChanged)
  Q_PROPERTY(bool canCommit READ canCommit NOTIFY draftChanged)
  Q_PROPERTY(bool offersFavorite READ offersFavorite NOTIFY draftChanged)
  Q_PROPERTY(bool addToFavorites READ addToFavorites NOTIFY draftChanged)
  Q_PROPERTY(QString draftName READ draftName NOTIFY draftChanged)
  Q_PROPERTY(bool isMute READ isMute NOTIFY draftChanged)
  Q_PROPERTY(bool isWholeMix READ isWholeMix NOTIFY draftChanged)
  // The mode control: 0 solo, 1 mute, 2 full mix (the whole session, nothing soloed or muted).
  Q_PROPERTY(int modeChoice READ modeChoice NOTIFY draftChanged)
  // The draft's PrintLayout (0 one interleaved file, 1 one mono file, 2 and 3 individual files).
  Q_PROPERTY(int layout READ layout NOTIFY draftChanged)
  Q_PROPERTY(QStringList layoutTitles READ layoutTitles CONSTANT)
  // "Print <n>": the number the print would take in the list.
  Q_PROPERTY(QString namePlaceholder READ namePlaceholder NOTIFY modeChanged)
  // The print's own audio formats, one {fileType, sampleRate, bitDepth, quality} per entry, each an
  // index into its titles below; empty while the print uses the session's formats.
  // The Mix source menu: its entries' titles, the one shown (-1: none), the shown entry's help, and
  // whether the routes are still being read (the menu then waits).
  Q_PROPERTY(QStringList mixSourceTitles READ mixSourceTitles NOTIFY mixSourceChanged)
  Q_PROPERTY(int mixSourceIndex READ mixSourceIndex NOTIFY mixSourceChanged)
  Q_PROPERTY(QString mixSourceHelp READ mixSourceHelp NOTIFY mixSourceChanged)
  Q_PROPERTY(bool mixSourceLoading READ mixSourceLoading NOTIFY mixSourceChanged)
  Q_PROPERTY(QVariantList formats READ formats NOTIFY draftChanged)
  Q_PROPERTY(QStringList fileTypeTitles READ fileTypeTitles CONSTANT)
  Q_PROPERTY(QStringList sampleRateTitles READ sampleRateTitles CONSTANT)
  Q_PROPERTY(QStringList bitDepthTitles READ bitDepthTitles CONSTANT)
  Q_PROPERTY(QStringList qualityTitles READ qualityTitles CONSTANT)
  // RangeKind: 0 time, 1 bars|beats, 2 markers, 3 selection.
  Q_PROPERTY(int rangeKind READ rangeKindValue NOTIFY rangeChanged)
  Q_PROPERTY(bool isReadingSelection READ isReadingSelection NOTIFY rangeChanged)
  // The draft's time range texts; empty for another range.
  Q_PROPERTY(QString rangeStart READ rangeStart NOTIFY draftChanged)
  Q_PROPERTY(QString rangeStop READ rangeStop NOTIFY draftChanged)
  // The From and To pickers: "None" then the endpoints' names; the chosen entries (0 for none).
  Q_PROPERTY(QStringList startOptions READ startOptions NOTIFY markersChanged)
  Q_PROPERTY(QStringList endOptions READ endOptions NOTIFY markersChanged)
  Q_PROPERTY(int startEndpointIndex READ startEndpointIndex NOTIFY rangeChanged)
  Q_PROPERTY(int endEndpointIndex READ endEndpointIndex NOTIFY rangeChanged)
  Q_PROPERTY(QString rangeProblem READ rangeProblemText NOTIFY rangeChanged)
  // In a session without memory locations, the stored marker range the draft keeps while its
  // pickers cannot show it ("Keeping this print’s range: A → B."); else empty.
  Q_PROPERTY(QString keptRange READ keptRange NOTIFY rangeChanged)
  Q_PROPERTY(QObject* tracks READ tracksObject CONSTANT)
  Q_PROPERTY(QObject* categories READ categoriesObject CONSTANT)
  Q_PROPERTY(QString trackFilter READ trackFilter WRITE setTrackFilter NOTIFY trackFilterChanged)
  // PickingSelection of the shown tracks: 0 nothing shown, 1 none, 2 some, 3 all selected.
  Q_PROPERTY(int trackSelection READ trackSelectionValue NOTIFY tracksChanged)
  // The Tracks header: "3/12" (picked of offered) and its help "3 of 12 tracks selected".
  Q_PROPERTY(QString trackCount READ trackCount NOTIFY tracksChanged)
  Q_PROPERTY(QString trackCountHelp READ trackCountHelp NOTIFY tracksChanged)
  // All / Active / Hidden (0, 1, 2), offered while the session has hidden and visible tracks.
  Q_PROPERTY(bool offersTrackVisibility READ offersTrackVisibility NOTIFY tracksChanged)
  Q_PROPERTY(int trackVisibility READ trackVisibility WRITE setTrackVisibility NOTIFY tracksChanged)
  // What the track list says instead of rows ("No tracks in the session.", "No track matches …");
  // empty while it shows rows.
  Q_PROPERTY(QString trackEmptyText READ trackEmptyText NOTIFY tracksChanged)
  Q_PROPERTY(QString categoryFilter READ categoryFilter WRITE setCategoryFilter NOTIFY categoriesChanged)
  // PickingSelection of the shown categories that can be ticked.
  Q_PROPERTY(int categorySelection READ categorySelectionValue NOTIFY categoriesChanged)
  // "2 added": the categories the draft ticks.
  Q_PROPERTY(QString categoryCount READ categoryCount NOTIFY categoriesChanged)
  Q_PROPERTY(QString categoriesHelp READ categoriesHelp NOTIFY categoriesChanged)
  Q_PROPERTY(QString categoryEmptyText READ categoryEmptyText NOTIFY categoriesChanged)
  // Whether an entry of the Type menu can be chosen now, and why not.
  Q_PROPERTY(QVariantList layoutEnabled READ layoutEnabled NOTIFY draftChanged)
  Q_PROPERTY(QString layoutRefusal READ layoutRefusal NOTIFY draftChanged)

  Q_PROPERTY(QString leaveTitle READ leaveTitle CONSTANT)
  Q_PROPERTY(QString leaveMessage READ leaveMessage CONSTANT)
  Q_PROPERTY(QString leaveButtonTitle READ leaveButtonTitle CONSTANT)

 public:
  using RangeKind = PrintEditorRules::RangeKind;

  static constexpr std::string_view kCreateTitle = "Create Print";
  static constexpr std::string_view kEditTitle = "Edit Print";
  static constexpr std::string_view kSaveTitle = "Save Print";
  static constexpr std::string_view kNoEndpoint = "None";
  static constexpr std::array<std::string_view, 3> kFileTypeTitles{"AIFF", "WAV", "MP3"};
  static constexpr std::array<std::string_view, 3> kQualityTitles{"Low (128 kbps)", "Medium (256 kbps)",
                                                                 "High (320 kbps)"};
  static constexpr std::array<std::int64_t, 6> kSampleRates{44100, 48000, 88200, 96000, 176400, 192000};
  static constexpr std::array<std::int64_t, 3> kBitDepths{16, 24, 32};
  static constexpr std::array<std::string_view, 4> kLayoutTitles{
      "1 file (Interleaved)", "1 file (Mono)", "Individual files (Interleaved)", "Individual files (Mono)"};
  // Why the individual layouts cannot be chosen for a mute print.
  static constexpr std::string_view kMuteLayoutRefusal =
      "Mute prints render one summed file, so individual files cannot be chosen.";
  // How long a range field waits after the last keystroke before its text reaches the draft.
  static constexpr std::chrono::milliseconds kRangeIdle{400};

  // `model` and `clock` (the graph's) must outlive the screen.
  PrintEditorScreen(ProToolsExportSessionViewModel& model, platform::Sleeper& clock, QObject* parent = nullptr);
  ~PrintEditorScreen() override;

  bool isPresented() const;
  QString title() const;
  QString commitTitle() const;
  // The draft names a track or a category, or is the whole mix.
  bool canCommit() const;
  bool offersFavorite() const;
  bool addToFavorites() const;
  QString draftName() const;
  bool isMute() const;
  bool isWholeMix() const;
  int modeChoice() const;
  int layout() const;
  QStringList layoutTitles() const;
  QString namePlaceholder() const;
  QStringList mixSourceTitles() const;
  int mixSourceIndex() const;
  QString mixSourceHelp() const;
  bool mixSourceLoading() const;
  QVariantList formats() const;
  QStringList fileTypeTitles() const;
  QStringList sampleRateTitles() const;
  QStringList bitDepthTitles() const;
  QStringList qualityTitles() const;
  RangeKind rangeKind() const { return rangeKind_; }
  bool isReadingSelection() const { return isReadingSelection_; }
  QString rangeStart() const;
  QString rangeStop() const;
  QStringList startOptions() const;
  QStringList endOptions() const;
  int startEndpointIndex() const;
  int endEndpointIndex() const;
  std::optional<std::string> rangeProblem() const;
  QString keptRange() const;
  PrintEditorTrackRows& tracks() { return tracks_; }
  PrintEditorCategoryRows& categories() { return categories_; }
  QString trackFilter() const { return trackFilter_; }
  void setTrackFilter(const QString& filter);
  PrintEditorRules::PickingSelection trackSelection() const;
  QString trackCount() const;
  QString trackCountHelp() const;
  bool offersTrackVisibility() const;
  int trackVisibility() const;
  void setTrackVisibility(int visibility);
  QString trackEmptyText() const;
  QString categoryFilter() const { return categoryFilter_; }
  void setCategoryFilter(const QString& filter);
  PrintEditorRules::PickingSelection categorySelection() const;
  QString categoryCount() const;
  QString categoriesHelp() const;
  QString categoryEmptyText() const;
  QVariantList layoutEnabled() const;
  QString layoutRefusal() const;
  // Escape in the editor asks "Leave the editor?", except while the panel is busy (the queue runs
  // a job, or the session's markers are being read): then the key does nothing. `busy` is asked at
  // each Escape; none: never busy.
  void setEscapeBusy(std::function<bool()> busy) { escapeBusy_ = std::move(busy); }
  Q_INVOKABLE bool isEscapeBusy() const { return escapeBusy_ && escapeBusy_(); }
  // The range timers not yet fired (for tests: 0 once the editor closed).
  std::size_t pendingRangeTimers() const;

  // The name field's text changed; it reaches the draft at Return (flushName) or the commit.
  Q_INVOKABLE void typeName(const QString& text);
  Q_INVOKABLE void flushName();
  // A range field's text changed (`isStart`: the Start field); it reaches the draft 400 ms after
  // the last keystroke in that field, or at the commit.
  Q_INVOKABLE void typeRangeEnd(bool isStart, const QString& text);
  Q_INVOKABLE void flushRange();
  // A click on a range kind: time and bars|beats empty the draft's time texts, markers write the
  // chosen endpoints (none while one is missing), selection reads Pro Tools' timeline selection.
  // Text typed and not yet written is dropped. The kind already shown changes nothing.
  Q_INVOKABLE void chooseRangeKind(int kind);
  // Reads Pro Tools' timeline selection into the draft again (the Selection kind only).
  Q_INVOKABLE void readSelectionAgain();
  // A pick in the From or To picker, by its entry (0: none).
  Q_INVOKABLE void chooseStartEndpoint(int entry);
  Q_INVOKABLE void chooseEndEndpoint(int entry);
  Q_INVOKABLE void toggleFavorite();
  // A new entry of the print's own formats (WAV, 24-bit, 44.1 kHz), or one removed; removing the
  // last makes the print use the session's formats again.
  Q_INVOKABLE void addFormat();
  Q_INVOKABLE void removeFormat(int index);
  // One field of entry `index` ("fileType", "sampleRate", "bitDepth" or "quality") to the choice
  // `choice` of its titles; the entry's other fields stay. Out of range: nothing.
  Q_INVOKABLE void setFormatField(int index, const QString& field, int choice);
  // Solo or mute keep the picked tracks and categories; full mix drops them.
  Q_INVOKABLE void chooseMode(int choice);
  // Entry `entry` of the Mix source menu: the followed source stores none in the draft, so the
  // print keeps following the session; any other stores itself. Out of range: nothing.
  Q_INVOKABLE void chooseMixSource(int entry);
  // An individual layout is refused while the draft mutes.
  Q_INVOKABLE void chooseLayout(int layout);
  Q_INVOKABLE void clickTrack(const QString& name, bool isRange);
  Q_INVOKABLE void toggleFolderClosed(const QString& name);
  // The select-all box: selects every shown track, or clears exactly them when all are selected.
  Q_INVOKABLE void toggleShownTracks();
  Q_INVOKABLE void toggleCategory(const QString& id);
  // The Categories select-all box: ticks every shown category that can be ticked, or unticks
  // exactly those when all are ticked.
  Q_INVOKABLE void toggleShownCategories();
  // Writes the typed name and range, then saves the draft (which closes the editor). Nothing
  // while canCommit is false.
  Q_INVOKABLE void commit();
  // Closes the editor without saving; typed text is dropped.
  Q_INVOKABLE void cancel();

  QString leaveTitle() const;
  QString leaveMessage() const;
  QString leaveButtonTitle() const;

 signals:
  void presentedChanged();
  void modeChanged();
  void draftChanged();
  void mixSourceChanged();
  void rangeChanged();
  void markersChanged();
  void trackFilterChanged();
  void tracksChanged();
  void categoriesChanged();

 private:
  int rangeKindValue() const { return static_cast<int>(rangeKind_); }
  int trackSelectionValue() const { return static_cast<int>(trackSelection()); }
  int categorySelectionValue() const { return static_cast<int>(categorySelection()); }
  std::vector<std::string> shownAvailableCategoryIDs() const;
  QString rangeProblemText() const { return QString::fromStdString(rangeProblem().value_or("")); }
  QObject* tracksObject() { return &tracks_; }
  QObject* categoriesObject() { return &categories_; }
  std::vector<std::optional<RouteOutput>> mixSourceChoices() const;
  std::vector<MarkerEndpoint> startChoices() const;
  std::vector<MarkerEndpoint> endChoices() const;
  std::optional<MarkerEndpoint> resolveEndpoint(const MarkerEndpoint& stored) const;
  void presentedFlagChanged();
  void open();
  void dropTypedRange();
  void seedFromDraft();
  void reseedMarkersIfPossible();
  void writeMarkerRange();
  void readSelection();
  std::vector<TrackOutlineRow> shownRows() const;
  void refreshTracks();
  void refreshCategories();

  ProToolsExportSessionViewModel& model_;
  std::function<bool()> escapeBusy_;
  std::unique_ptr<varda::panelkit::PanelClockTimers> timers_;
  bool wasPresented_ = false;

  std::optional<std::string> typedName_;
  PrintEditorRules::PendingRange typedRange_;
  // The idle timer of the Start and the End field; 0 when none runs.
  std::uint64_t startTimer_ = 0;
  std::uint64_t stopTimer_ = 0;

  RangeKind rangeKind_ = RangeKind::time;
  bool hasEditedRange_ = false;
  bool isReadingSelection_ = false;
  // Counts selection reads, so one that ends after another began (or the editor closed) is dropped.
  std::uint64_t selectionRead_ = 0;
  std::optional<MarkerEndpoint> startEndpoint_;
  std::optional<MarkerEndpoint> endEndpoint_;

  QString trackFilter_;
  QString categoryFilter_;
  std::set<std::string> closedFolders_;
  PrintEditorTrackRows tracks_;
  PrintEditorCategoryRows categories_;
};

}  // namespace orvin2
