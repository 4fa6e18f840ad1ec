// PanelPrintShortcuts: carries out a print shortcut (PrintShortcutAction) in one panel: the print
// made from what is selected in Pro Tools, the name asked for in the "Name your print" sheet when
// the selection does not give one, and a short status text for the panel's toast.
//
// One per panel graph, built by the composition root over the export screen's model (through
// `createPrint`), the job queue and the stored bindings. The key monitor (PanelPrintShortcutMonitor)
// and the relay hand it actions; the root view shows the name sheet while isAskingName.
//
// One run at a time: an action while a run or a name request is under way, or while the queue
// processes a job, is dropped and shows nothing. A run ends with a message only when nothing is
// selected in Pro Tools (kNothingSelectedText) or the selection cannot be read (the model's text);
// a made print shows in the export screen's list, a cancelled name shows nothing. close() (the
// graph's close for good) cancels the run and answers a pending name request with none; the run
// then ends without a message. Destroying the runner gives a pending name request up the same way.
//
// GUI thread only.
#pragma once

#include <QObject>
#include <QString>
#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Orvin2PanelUI/Models/Settings/PrintShortcutAction.h"
#include "Orvin2PanelUI/Models/Settings/PrintShortcutBindings.h"
#include "Orvin2PanelUI/Screens/Export/SelectionPrint.h"

namespace orvin2 {

// What the export model is asked for, per action: each selected track bounced on its own, isolated
// by solo (else by mute), or the whole mix with no track read.
struct SelectionPrintRequest {
  bool individualTracks = false;
  bool solo = true;
  bool wholeMix = false;

  static SelectionPrintRequest of(PrintShortcutAction action);
  friend bool operator==(const SelectionPrintRequest&, const SelectionPrintRequest&) = default;
};

class PanelPrintShortcuts final : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool isBusy READ isBusy NOTIFY isBusyChanged)
  Q_PROPERTY(bool isAskingName READ isAskingName NOTIFY isAskingNameChanged)
  // The name sheet's field; emptied each time a name is asked.
  Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)

 public:
  static constexpr std::string_view kNothingSelectedText = "Select the tracks to print in Pro Tools first.";

  using AskName = std::function<QCoro::Task<std::optional<std::string>>()>;
  struct Services {
    // Makes the print from the Pro Tools selection (the export model's createPrintFromSelection
    // over the graph's scripting client), asking for a name through the callback when it needs one.
    std::function<QCoro::Task<ShortcutPrintOutcome>(SelectionPrintRequest, AskName)> createPrint;
    // Whether the job queue is processing a job now.
    std::function<bool()> isQueueProcessing;
    // The bindings in force, read afresh at each call (the settings window may change them).
    std::function<PrintShortcutBindings()> bindings;
    // Shows a status text in the panel's toast.
    std::function<void(std::string)> showMessage;
  };

  explicit PanelPrintShortcuts(Services services, QObject* parent = nullptr);
  ~PanelPrintShortcuts() override;

  // Starts a run of `action`, or drops it (see above). Returns at once.
  void perform(PrintShortcutAction action);
  // The same by the action's raw value; an unknown one does nothing.
  Q_INVOKABLE void perform(const QString& action);
  // Answers the pending name request with `name` (none: the user cancelled); without one, only
  // lowers isAskingName. The sheet's Create passes the field trimmed of blanks.
  void finishName(std::optional<std::string> name);
  Q_INVOKABLE void createNamed() { finishName(name_.trimmed().toStdString()); }
  Q_INVOKABLE void cancelName() { finishName(std::nullopt); }
  // The graph's close for good: cancels the run under way and answers its name request with none.
  void close();

  PrintShortcutBindings bindings() const;
  bool isBusy() const { return isBusy_; }
  bool isAskingName() const { return isAskingName_; }
  QString name() const { return name_; }
  void setName(const QString& name);

 signals:
  void isBusyChanged();
  void isAskingNameChanged();
  void nameChanged();

 private:
  struct NameRequest;

  QCoro::Task<void> run(PrintShortcutAction action, std::uint64_t number);
  QCoro::Task<std::optional<std::string>> askName(std::uint64_t number);
  void setBusy(bool busy);
  void setAskingName(bool asking);

  Services services_;
  bool isBusy_ = false;
  bool isAskingName_ = false;
  QString name_;
  // Each run gets a number; a run whose number was cancelled ends quietly.
  std::uint64_t runNumber_ = 0;
  std::uint64_t cancelledRun_ = 0;
  std::unique_ptr<NameRequest> nameRequest_;
};

}  // namespace orvin2
