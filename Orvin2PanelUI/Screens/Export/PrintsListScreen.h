// PrintsListScreen: what the prints list page of the export screen shows and does, for its view
// (PrintsListView.qml): the prints as a keyed list model with its two sections, the table's
// columns at the list's measured width, each row's actions on the export model, the mix-source
// menu's entries, the texts of the delete confirmation, and the list's print preview (one
// PrintPreviewController for the list's lifetime, its waits on the graph's clock).
//
// The export screen makes one over the graph's export model and keeps it; it follows the model's
// signals and rebuilds the rows (rows()), which the list model applies without a reset. Everything
// the list changes it changes on the model. Print ids cross to the view as their canonical text;
// an id that names no print does nothing. GUI thread only.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "Orvin2PanelUI/Models/Settings/PrintShortcutBindings.h"
#include "Orvin2PanelUI/Screens/Export/PrintsTable/PrintsTableLayout.h"
#include "Orvin2PanelUI/Screens/Export/PrintListModel.h"

namespace platform {
class Sleeper;
}
namespace varda::panelkit {
class PanelClockTimers;
}

namespace orvin2 {

class PrintPreviewController;
class PrintSectionProxy;
class ProToolsExportSessionViewModel;
struct Print;

class PrintsListScreen : public QObject {
  Q_OBJECT
  Q_PROPERTY(QObject* viewModel READ viewModelObject CONSTANT)
  Q_PROPERTY(QObject* prints READ printsObject CONSTANT)
  Q_PROPERTY(QObject* favorites READ favoritesObject CONSTANT)
  Q_PROPERTY(QObject* customs READ customsObject CONSTANT)
  Q_PROPERTY(QObject* preview READ previewObject CONSTANT)
  Q_PROPERTY(bool showsSourceMenu READ showsSourceMenu NOTIFY columnsChanged)
  Q_PROPERTY(bool showsFormatWords READ showsFormatWords NOTIFY columnsChanged)
  Q_PROPERTY(bool showsRangeAlways READ showsRangeAlways NOTIFY columnsChanged)
  Q_PROPERTY(bool pinsName READ pinsName NOTIFY columnsChanged)
  Q_PROPERTY(bool showsAudioFormat READ showsAudioFormat NOTIFY columnsChanged)
  // The compact line's widths at the measured list width; -1 before the first measurement.
  Q_PROPERTY(double nameColumnWidth READ nameColumnWidth NOTIFY listWidthChanged)
  Q_PROPERTY(double chipTitleWidth READ chipTitleWidth NOTIFY listWidthChanged)
  Q_PROPERTY(bool catchesDelete READ catchesDelete NOTIFY selectionChanged)
  Q_PROPERTY(bool catchesSpace READ catchesSpace NOTIFY spaceChanged)
  Q_PROPERTY(QString keyboardDeleteTitle READ keyboardDeleteTitle NOTIFY selectionChanged)
  Q_PROPERTY(QString keyboardDeleteConfirmLabel READ keyboardDeleteConfirmLabel NOTIFY selectionChanged)
  // The print the editor has just created, outlined in the list for a moment; empty otherwise.
  Q_PROPERTY(QString justCreatedId READ justCreatedId NOTIFY justCreatedChanged)

 public:
  static constexpr std::string_view kFavoritesTitle = "Favorite Prints";
  static constexpr std::string_view kCustomTitle = "Custom Prints";
  static constexpr std::string_view kDeleteMessage = "No audio files are deleted \u2014 only the prints themselves.";
  static constexpr std::string_view kReloadTitle = "Reload";
  // A just-created print: its group opens at once; after kRevealDelay the list scrolls it into
  // the middle and outlines it, for kOutlineTime.
  static constexpr std::chrono::milliseconds kRevealDelay{350};
  static constexpr std::chrono::milliseconds kOutlineTime{1600};
  // A row's preview bar folds away for this long before its preview is closed.
  static constexpr std::chrono::milliseconds kPreviewCollapseTime{280};
  static constexpr std::string_view kReloadHelp =
      "Clear this session\u2019s custom prints and read the session open in Pro Tools.";

  // `clock` (the graph's) must outlive the screen.
  PrintsListScreen(ProToolsExportSessionViewModel& model, platform::Sleeper& clock, QObject* parent = nullptr);
  ~PrintsListScreen() override;

  // The rows of the model's prints as they stand, favourites first, each section in the order of
  // the model's prints.
  static std::vector<PrintListRow> rows(const ProToolsExportSessionViewModel& model);

  PrintListModel& printList() { return list_; }
  PrintPreviewController& preview() const { return *preview_; }
  const PrintsTableLayout::RowColumns& columns() const { return columns_; }
  QString justCreatedId() const { return justCreatedId_; }

  // The list measured itself `width` points wide; a width of 0 or less is ignored.
  Q_INVOKABLE void measureWidth(double width);

  // The compact chip's title: the first of `candidates` (longest first) that fits `availableWidth`
  // in the panel's font, else the last; the first when the width is unknown (below 0).
  Q_INVOKABLE QString chipTitle(const QStringList& candidates, double availableWidth) const;

  // Row actions, by print id.
  Q_INVOKABLE void select(const QString& id, bool isRange);
  // Opens the print editor on the print.
  Q_INVOKABLE void edit(const QString& id);
  Q_INVOKABLE void rename(const QString& id, const QString& name);
  Q_INVOKABLE void toggleFavorite(const QString& id);
  Q_INVOKABLE void toggleMode(const QString& id);
  Q_INVOKABLE void toggleIndividualTracks(const QString& id);
  Q_INVOKABLE void deletePrint(const QString& id);
  // Removes every selected print; nothing while none is selected.
  Q_INVOKABLE void deleteSelection();
  // The mix-source menu of a row: {"entries": [{title, help, checked, unset}], "placeholder":
  // "Reading routes…" while routes load, "No routes available" when `compact` and the session
  // has no routes (the entries are then empty)}.
  Q_INVOKABLE QVariantMap sourceMenu(const QString& id, bool compact) const;
  Q_INVOKABLE void chooseSource(const QString& id, int entry);
  // A row's bar close: the preview of print `id` is closed once the bar has folded away
  // (kPreviewCollapseTime; at once when `atOnce`, motion being reduced). Should another print's bar
  // be open by then, nothing is closed.
  Q_INVOKABLE void closePreviewAfterCollapse(const QString& id, bool atOnce);
  // Opens the print editor on a new print.
  Q_INVOKABLE void beginCreate();
  // The print shortcuts' note beside "Create Custom Print": one {title, keys} per action in order,
  // `keys` the bound combination as shown ("⌥⌘C"), empty while the action has none.
  Q_INVOKABLE QVariantList shortcutNotes() const;
  // Where the shortcut bindings in force are read (the stored ones); none: the defaults.
  void setPrintShortcuts(std::function<PrintShortcutBindings()> bindings) { printShortcuts_ = std::move(bindings); }
  // The session-change banner's Reload: forgets this session's custom prints and loads again.
  Q_INVOKABLE void reload();

  bool showsSourceMenu() const { return columns_.showsSourceMenu; }
  bool showsFormatWords() const { return columns_.showsFormatWords; }
  bool showsRangeAlways() const { return columns_.showsRangeAlways; }
  bool pinsName() const { return columns_.pinsName; }
  bool showsAudioFormat() const { return columns_.showsAudioFormat; }
  double nameColumnWidth() const;
  double chipTitleWidth() const;
  // Delete asks to remove the selection while some print is selected and the print editor is
  // closed (the editor's window takes its own keys).
  bool catchesDelete() const;
  // Space pauses a playing preview; else, with the editor closed, previews the one selected print
  // or resumes a paused preview; otherwise the list leaves it alone.
  bool catchesSpace() const;
  Q_INVOKABLE void space();
  QString keyboardDeleteTitle() const;
  QString keyboardDeleteConfirmLabel() const;

 signals:
  void columnsChanged();
  void listWidthChanged();
  void selectionChanged();
  void spaceChanged();
  void justCreatedChanged();
  // The list should scroll the row of print `id` into the middle of its view.
  void revealRequested(const QString& id);

 private:
  void reveal();
  QObject* viewModelObject() const;
  QObject* printsObject() { return &list_; }
  QObject* favoritesObject() const;
  QObject* customsObject() const;
  QObject* previewObject() const;
  const Print* findPrint(const QString& id) const;
  const Print* singleSelectedPrint() const;
  void refreshRows();
  void replan();

  ProToolsExportSessionViewModel& model_;
  PrintListModel list_;
  PrintSectionProxy* favorites_;
  PrintSectionProxy* customs_;
  PrintPreviewController* preview_;
  PrintsTableLayout::RowColumns columns_{true, true, true, true, true};
  double lastMeasuredWidth_ = 0;
  std::function<PrintShortcutBindings()> printShortcuts_;
  bool hasAnyRange_ = false;
  std::unique_ptr<varda::panelkit::PanelClockTimers> timers_;
  QString justCreatedId_;
};

}  // namespace orvin2
