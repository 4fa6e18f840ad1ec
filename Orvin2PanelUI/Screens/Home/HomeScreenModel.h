// HomeScreenModel: the home screen as its view binds to it: the layout of the current width, what
// is known of Pro Tools (the current-session cards, the check receipt after a refresh), the
// "Couldn't open that session" and "Pro Tools isn't running" dialogs, and the screen's actions,
// which switch the panel's screen and hand loads to the panel's load slot (HomeViewModel).
//
// The panel graph makes one per graph; tests make it over a fake session source. GUI thread only.
// Actions never throw: what fails is logged and, where the user must know, shown in a dialog.
#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <qcoro/qcorotask.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

#include "Orvin2PanelUI/Navigation/AppState.h"
#include "Orvin2PanelUI/Navigation/LayoutWidth.h"
#include "Orvin2PanelUI/Screens/Home/HomeScreenRules.h"

namespace platform {
class Defaults;
}

namespace orvin2 {

class HomeSessionSource;
class HomeViewModel;

class HomeScreenModel final : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString layoutWidth READ layoutWidth WRITE setLayoutWidth NOTIFY layoutChanged)
  // HomeLayout's fields by name.
  Q_PROPERTY(QVariantMap layout READ layout NOTIFY layoutChanged)
  Q_PROPERTY(bool isLive READ isLive NOTIFY connectionChanged)
  // title, subtitle, helpText, isLive.
  Q_PROPERTY(QVariantMap organizeCard READ organizeCard NOTIFY connectionChanged)
  Q_PROPERTY(QVariantMap exportCard READ exportCard NOTIFY connectionChanged)
  Q_PROPERTY(bool hasReceipt READ hasReceipt NOTIFY receiptChanged)
  Q_PROPERTY(QString receiptText READ receiptText NOTIFY receiptChanged)
  Q_PROPERTY(QString receiptSymbol READ receiptSymbol NOTIFY receiptChanged)
  // Bumped by every refresh; the view's five-second receipt wait is keyed on it.
  Q_PROPERTY(int connectionProbe READ connectionProbe NOTIFY receiptChanged)
  Q_PROPERTY(bool isRefreshing READ isRefreshing NOTIFY refreshingChanged)
  Q_PROPERTY(QString sessionPickerError READ sessionPickerError NOTIFY dialogsChanged)
  // While a session opens in Pro Tools for an import or an export ("Opening “Song” in Pro Tools…"),
  // which may take as long as Pro Tools needs to launch; empty otherwise.
  Q_PROPERTY(QString openingText READ openingText NOTIFY openingChanged)
  Q_PROPERTY(QString proToolsDialogMessage READ proToolsDialogMessage NOTIFY dialogsChanged)
  // The workflow entries' texts and icons: dropTitle, dropSubtitle, dropIcon, openSessionTitle,
  // openSessionSubtitle, openSessionIcon.
  Q_PROPERTY(QVariantMap entries READ entries CONSTANT)

 public:
  struct Services {
    HomeViewModel* loader = nullptr;
    // Shared with the workers that read through it, which may outlive the model.
    std::shared_ptr<HomeSessionSource> session;
    // Whether a Pro Tools application runs now.
    std::function<bool()> isProToolsRunning;
    // Switches the panel to a screen.
    std::function<void(AppState)> choose;
    // Where the file and session pickers remember their folders; none: they start wherever the
    // dialog chooses and remember nothing.
    platform::Defaults* folders = nullptr;
    // Today and Yesterday on the recents' cards are reckoned from this; the system clock when empty.
    std::function<QDateTime()> now;
  };

  explicit HomeScreenModel(Services services, QObject* parent = nullptr);
  // Asks a refresh still running to stop; it ends on its worker.
  ~HomeScreenModel() override;

  QString layoutWidth() const;
  void setLayoutWidth(const QString& width);
  QVariantMap layout() const;
  ProToolsConnection connection() const;
  bool isLive() const { return connection().kind == ProToolsConnection::Kind::session; }
  QVariantMap organizeCard() const;
  QVariantMap exportCard() const;
  bool hasReceipt() const { return lastCheck_.has_value(); }
  QString receiptText() const;
  QString receiptSymbol() const;
  int connectionProbe() const { return connectionProbe_; }
  bool isRefreshing() const { return isRefreshing_; }
  QString sessionPickerError() const { return sessionPickerError_; }
  QString openingText() const { return openingText_; }
  QString proToolsDialogMessage() const;
  QVariantMap entries() const;

  // A recent session's card, from an entry of the recents list ({name, operation, tracksCount,
  // openedAt}): symbol, operationName, subtitle ("Today · 3 tracks"), tooltip, accessibleLabel,
  // removeLabel.
  Q_INVOKABLE QVariantMap recentRow(const QVariantMap& entry) const;
  // The picker of `purpose` ("audioFiles", "organizeSession", "exportSession") starts in its
  // remembered folder (an empty URL lets the picker choose) and remembers the folder of what was
  // picked.
  Q_INVOKABLE QUrl pickerFolder(const QString& purpose) const;
  Q_INVOKABLE void rememberPicked(const QString& purpose, const QUrl& picked);

  // The header's refresh: re-reads the open session, then shows the receipt. A click while a
  // refresh runs does nothing.
  Q_INVOKABLE void refreshStatus();
  // The receipt wait ran out after the latest refresh.
  Q_INVOKABLE void clearReceipt();
  // Tells the view that the open session may have changed.
  Q_INVOKABLE void sessionChanged();

  Q_INVOKABLE void useCurrentSessionForOrganize();
  Q_INVOKABLE void useCurrentSessionForExport();
  // Files and folders dropped on or picked in the drop zone (file URLs only).
  Q_INVOKABLE void takeFiles(const QList<QUrl>& urls);
  Q_INVOKABLE void organizeSessionPicked(const QUrl& file);
  Q_INVOKABLE void exportSessionPicked(const QUrl& file);
  Q_INVOKABLE void sessionPickerFailed(bool forExport, const QString& message);
  // A recent session's card: `operation` is its screen's name ("organize", "export", "import"). An
  // organize loads the session into the editor; an export or an import opens it in Pro Tools and
  // shows its screen once it is open (an import's with an empty editor over that session).
  Q_INVOKABLE void openRecent(const QString& operation, const QString& path, const QString& name);
  // The "Pro Tools isn't running" dialog: go on with the waiting recent, or drop it.
  Q_INVOKABLE void confirmRecent();
  Q_INVOKABLE void dismissRecent();
  Q_INVOKABLE void dismissSessionPickerError();

 signals:
  void layoutChanged();
  void connectionChanged();
  void receiptChanged();
  void refreshingChanged();
  void dialogsChanged();
  void openingChanged();

 private:
  struct PendingRecent {
    AppState operation;
    std::filesystem::path path;
    std::string name;
  };
  QCoro::Task<void> runRefresh();
  void enterEditor(const std::filesystem::path& session, AppState operation);
  void openForExport(const std::filesystem::path& session);
  void openRecentNow(const PendingRecent& recent);
  // Opens `file` in Pro Tools, then shows `screen` (whose entry leaves the editor empty); a failed
  // open shows its error and stays on Home.
  void openThenShow(const std::filesystem::path& file, AppState screen);
  QVariantMap card(bool needsPath) const;

  Services services_;
  LayoutWidth layoutWidth_ = LayoutWidth::regular;
  std::optional<ProToolsConnection> lastCheck_;
  int connectionProbe_ = 0;
  bool isRefreshing_ = false;
  QString sessionPickerError_;
  QString openingText_;
  // Counts opens: only the newest one's end clears openingText_.
  std::uint64_t opening_ = 0;
  std::optional<PendingRecent> recentNeedingProTools_;
  // Stopped when the model goes: a refresh still reading then ends at its next check.
  std::stop_source refreshStop_;
};

}  // namespace orvin2
