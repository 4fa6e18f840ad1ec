/*
 * Turns the view's clicks, drops and picks into screen switches and loads, and publishes what the
 * view binds to. The cards and the live flag are computed from the session source at each read, so
 * a signal merely tells the view to read again. Blocking Pro Tools work runs on the panel's
 * workers; the coroutines check through a QPointer that the model still exists before they touch
 * it again. An organize hands its load to the loader and switches screen without awaiting it,
 * while an export or import of a picked or recent session switches only once Pro Tools has opened
 * it.
 */
#include "Orvin2PanelUI/Screens/Home/HomeScreenModel.h"

#include <QLocale>
#include <QPointer>
#include <QRegularExpression>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

#include <utility>

#include "Orvin2PanelUI/CoreExtensions/PanelWorkers.h"
#include "Orvin2PanelUI/CoreExtensions/RememberedFolders.h"
#include "Orvin2PanelUI/Screens/Home/HomeButtons.h"
#include "Orvin2PanelUI/Screens/Home/HomeSessionSource.h"
#include "Orvin2PanelUI/Screens/Home/HomeViewModel.h"
#include "Platform/Coding/RawValueEnumeration.h"
#include "Platform/Logging/Logger.h"

namespace orvin2 {

namespace fs = std::filesystem;

namespace {

const platform::Logger& screenLog() {
  static const platform::Logger logger("com.varda.Orvin2", "general");
  return logger;
}

// The length is passed along because a string_view need not end in a null character.
QString qText(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

fs::path localPath(const QUrl& url) { return fs::path(url.toLocalFile().toStdString()); }

// Compares with the coding key of each listed state, case-sensitively. A state added to AppState
// must be added to this list too, or its name gives none here.
std::optional<AppState> appStateNamed(const QString& name) {
  for (AppState state : {AppState::dashboard, AppState::organize, AppState::exportScreen, AppState::import,
                         AppState::processing}) {
    if (name == qText(codingKey(state))) return state;
  }
  return std::nullopt;
}

// The medium date style (no time) of `locale`: its long date without the weekday, months short
// ("Dec 18, 2026", "18. Dez. 2026").
QString mediumDate(const QDate& date, const QLocale& locale) {
  QString format = locale.dateFormat(QLocale::LongFormat);
  // Removes the weekday together with the separators after it, up to the next day, month or year
  // letter: "dddd, MMMM d, yyyy" becomes "MMMM d, yyyy", and the next step makes that "MMM d,
  // yyyy". Where a locale puts the weekday last, the space left before it goes with the final
  // trim.
  format.remove(QRegularExpression(QStringLiteral("d{4}[^dMy]*")));
  format.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
  return locale.toString(date, format.trimmed());
}

}  // namespace

HomeScreenModel::HomeScreenModel(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {}

// Does not wait for the worker. That is possible because the worker holds its own share of the
// session source and a stop token, neither of which needs the model.
HomeScreenModel::~HomeScreenModel() { refreshStop_.request_stop(); }

QString HomeScreenModel::layoutWidth() const { return qText(platform::rawValue(layoutWidth_)); }

void HomeScreenModel::setLayoutWidth(const QString& width) {
  const auto parsed = platform::fromRawValue<LayoutWidth>(width.toStdString());
  // An unknown name keeps the current width, and setting the same width again emits nothing, so a
  // two-way binding cannot loop.
  if (!parsed || *parsed == layoutWidth_) return;
  layoutWidth_ = *parsed;
  emit layoutChanged();
}

// The view looks these keys up by name at run time, so the compiler does not catch a key renamed
// on one side only.
QVariantMap HomeScreenModel::layout() const {
  const HomeLayout layout = HomeScreenRules::layout(layoutWidth_);
  return {{"outerMargin", layout.outerMargin},
          {"verticalPadding", layout.verticalPadding},
          {"minimumHeightInset", layout.minimumHeightInset},
          {"showsHeader", layout.showsHeader},
          {"showsTitle", layout.showsTitle},
          {"showsRecents", layout.showsRecents},
          {"workflowsInRow", layout.workflowsInRow},
          {"workflowSpacing", layout.workflowSpacing},
          {"headingToContent", layout.headingToContent},
          {"dropZoneHeight", layout.dropZoneHeight},
          {"dropZoneMinimumHeight", layout.dropZoneMinimumHeight},
          {"isMini", layout.isMini}};
}

ProToolsConnection HomeScreenModel::connection() const {
  // An open session settles the answer without asking whether Pro Tools runs. With neither a
  // session nor an isProToolsRunning function, the state is notConnected.
  if (services_.session) {
    if (const auto current = services_.session->currentSession()) {
      return {ProToolsConnection::Kind::session, current->name};
    }
  }
  const bool running = services_.isProToolsRunning && services_.isProToolsRunning();
  return {running ? ProToolsConnection::Kind::noSession : ProToolsConnection::Kind::notConnected, {}};
}

QVariantMap HomeScreenModel::card(bool needsPath) const {
  const auto current = services_.session ? services_.session->currentSession() : std::nullopt;
  const std::string format =
      current ? HomeScreenRules::formatLine(current->sampleRate, static_cast<long long>(current->bitDepth)) : "";
  const CurrentSessionCardContent content =
      HomeScreenRules::currentSessionCard(connection(), needsPath, current && current->path.has_value(), format);
  return {{"title", QString::fromStdString(content.title)},
          {"subtitle", QString::fromStdString(content.subtitle)},
          {"helpText", qText(content.helpText)},
          {"isLive", content.isLive}};
}

// Organize needs a path because it loads the session from its file; Export works on the session as
// Pro Tools has it open, so one that was never saved will do.
QVariantMap HomeScreenModel::organizeCard() const { return card(true); }
QVariantMap HomeScreenModel::exportCard() const { return card(false); }

// Reads the snapshot taken by the last refresh, not the live connection, so a receipt on show does
// not change when the session does.
QString HomeScreenModel::receiptText() const {
  return lastCheck_ ? QString::fromStdString(HomeScreenRules::receipt(*lastCheck_).text) : QString();
}

QString HomeScreenModel::receiptSymbol() const {
  return lastCheck_ ? qText(HomeScreenRules::receipt(*lastCheck_).symbol) : QString();
}

QString HomeScreenModel::proToolsDialogMessage() const {
  if (!recentNeedingProTools_) return {};
  return QString::fromStdString(
      HomeScreenRules::proToolsNotRunningMessage(recentNeedingProTools_->operation, recentNeedingProTools_->name));
}

QVariantMap HomeScreenModel::entries() const {
  // The subtitles can be asked for without a session because these entries ignore it, which is
  // what lets the property be constant. Organize's open-session texts serve Export as well, being
  // the same.
  return {{"dropTitle", qText(HomeButtons::title(ImportButtons::dropAudioFiles))},
          {"dropSubtitle", qText(HomeButtons::subtitle(ImportButtons::dropAudioFiles, std::nullopt))},
          {"dropIcon", qText(HomeButtons::icon(ImportButtons::dropAudioFiles))},
          {"openSessionTitle", qText(HomeButtons::title(OrganizeButtons::openExistingSession))},
          {"openSessionSubtitle", qText(HomeButtons::subtitle(OrganizeButtons::openExistingSession, std::nullopt))},
          {"openSessionIcon", qText(HomeButtons::icon(OrganizeButtons::openExistingSession))}};
}

QVariantMap HomeScreenModel::recentRow(const QVariantMap& entry) const {
  const QString name = entry.value(QStringLiteral("name")).toString();
  const auto state = appStateNamed(entry.value(QStringLiteral("operation")).toString());
  // A name that matches no state is treated as the dashboard, which gives the clock symbol and an
  // empty operation name instead of dropping the row.
  const RecentRowOperation operation = HomeScreenRules::recentOperation(state.value_or(AppState::dashboard));
  const QDateTime now = services_.now ? services_.now() : QDateTime::currentDateTime();
  // Both times are made local before their dates are taken, so the day turns at local midnight: at
  // 00:10, a session opened 20 minutes earlier reads "Yesterday".
  const QDate opened = entry.value(QStringLiteral("openedAt")).toDateTime().toLocalTime().date();
  const QDate today = now.toLocalTime().date();
  QString dayPart;
  if (opened == today) {
    dayPart = QStringLiteral("Today");
  } else if (opened == today.addDays(-1)) {
    dayPart = QStringLiteral("Yesterday");
  } else {
    dayPart = mediumDate(opened, QLocale());
  }
  // A missing or unreadable count becomes 0 and shows as "0 tracks".
  const auto tracks = entry.value(QStringLiteral("tracksCount")).toULongLong();
  const QString subtitle = QString::fromStdString(HomeScreenRules::recentSubtitle(dayPart.toStdString(), tracks));
  const QString operationName = qText(operation.name);
  return {{"symbol", qText(operation.symbol)},
          {"operationName", operationName},
          {"subtitle", subtitle},
          {"tooltip", QStringLiteral("Reopen in ") + operationName},
          {"accessibleLabel", name + QStringLiteral(", opened for ") + operationName + QStringLiteral(". ") + subtitle},
          {"removeLabel", QStringLiteral("Remove ") + name + QStringLiteral(" from Recents")}};
}

QUrl HomeScreenModel::pickerFolder(const QString& purpose) const {
  const auto location = platform::fromRawValue<FilePickerLocation>(purpose.toStdString());
  if (!services_.folders || !location) return {};
  const auto folder = RememberedFolders(*services_.folders).rememberedDirectory(*location);
  return folder ? QUrl::fromLocalFile(QString::fromStdString(folder->string())) : QUrl();
}

void HomeScreenModel::rememberPicked(const QString& purpose, const QUrl& picked) {
  const auto location = platform::fromRawValue<FilePickerLocation>(purpose.toStdString());
  // An unknown purpose, a missing store or a URL that is no local file is ignored without a word.
  // What is handed on is the picked item itself, not its folder.
  if (!services_.folders || !location || !picked.isLocalFile()) return;
  RememberedFolders(*services_.folders).remember(*location, picked.toLocalFile().toStdString());
}

void HomeScreenModel::refreshStatus() {
  // The flag is set before the coroutine starts and cleared at its end, so of two quick clicks the
  // second finds it set and returns.
  if (isRefreshing_) return;
  isRefreshing_ = true;
  emit refreshingChanged();
  // Dropping the returned task does not cancel the work: a QCoro task runs at once up to its first
  // suspension and then carries on by itself.
  runRefresh();
}

QCoro::Task<void> HomeScreenModel::runRefresh() {
  // Taken before the first suspension, since the model may be destroyed while the worker reads;
  // after the await, `this` may be used only if `self` is still set.
  const QPointer<HomeScreenModel> self(this);
  if (std::shared_ptr<HomeSessionSource> session = services_.session) {
    QFuture<void> refreshing =
        QtConcurrent::run(&panelWorkers(),
                          [session, stop = refreshStop_.get_token()] { session->refreshSession(stop); });
    co_await refreshing;
    if (!self) co_return;
  }
  // All fields are set before the first signal, so a handler that reads several properties sees
  // one finished state. The counter changes even when the result equals the last one, which lets
  // the view restart its wait.
  lastCheck_ = connection();
  ++connectionProbe_;
  isRefreshing_ = false;
  emit connectionChanged();
  emit receiptChanged();
  emit refreshingChanged();
}

void HomeScreenModel::clearReceipt() {
  if (!lastCheck_) return;
  lastCheck_.reset();
  emit receiptChanged();
}

// The cards keep no cached copy, so the signal alone refreshes them. A receipt on show is left as
// it is.
void HomeScreenModel::sessionChanged() { emit connectionChanged(); }

void HomeScreenModel::enterEditor(const fs::path& session, AppState operation) {
  if (services_.loader) {
    HomeViewModel* loader = services_.loader;
    // The work captures the loader, path and operation by value and not the model, so it does not
    // depend on Home still existing. The loader itself must outlive the work.
    loader->runExclusively([loader, session, operation](std::stop_token stop) {
      return loader->setSession(session, operation, std::move(stop));
    });
  }
  if (services_.choose) services_.choose(operation);
}

void HomeScreenModel::openForExport(const fs::path& file) { openThenShow(file, AppState::exportScreen); }

void HomeScreenModel::openThenShow(const fs::path& file, AppState screen) {
  // Without a loader or a session source nothing happens at all: no waiting text appears and the
  // screen stays.
  if (!services_.loader || !services_.session) return;
  const QPointer<HomeScreenModel> self(this);
  std::shared_ptr<HomeSessionSource> session = services_.session;
  // Pro Tools may first have to launch: Home says what it waits for until the open ends.
  const std::uint64_t opening = ++opening_;
  // The stem drops the extension, so "Song.ptx" is announced as “Song”; the failure text further
  // down uses the full file name.
  openingText_ = QString::fromStdString("Opening \u201c" + file.stem().string() + "\u201d in Pro Tools\u2026");
  emit openingChanged();
  // This lambda is a coroutine that reads its captures after suspending. They live in the closure,
  // not in the coroutine's frame, so the closure has to stay alive until the task ends.
  services_.loader->runExclusively([self, session, file, screen, opening](std::stop_token stop) -> QCoro::Task<void> {
    struct OpeningEnds {
      QPointer<HomeScreenModel> model;
      std::uint64_t opening;
      // Runs on every way out of the coroutine, including a failure or a stop. If open 1 is
      // superseded by open 2, then when 1 ends `opening_` is already 2 and the newer text stays.
      ~OpeningEnds() {
        if (!model || model->opening_ != opening || model->openingText_.isEmpty()) return;
        model->openingText_.clear();
        emit model->openingChanged();
      }
    } ends{self, opening};
    // Superseded before it began, so Pro Tools is not asked to open anything.
    if (stop.stop_requested()) co_return;
    // From here on `opening` names the future and hides the captured count, which `ends` has
    // already copied. The worker gets its own copies of the path and token because it may outlast
    // this coroutine's interest in it.
    QFuture<std::string> opening = QtConcurrent::run(&panelWorkers(), [session, file, stop]() -> std::string {
      // Which session failed, and why when the failure says.
      const auto failed = [&file](std::string_view reason) {
        std::string text = "Pro Tools couldn’t open “" + file.filename().string() + "”";
        // The result is never empty, so an empty string can stand for success. An empty reason
        // ends the sentence with a full stop; the reason "Timed out" gives “Song.ptx”: Timed out.
        return reason.empty() ? text + "." : text + ": " + std::string(reason);
      };
      // Exceptions become text on the worker, so the awaiting side has a plain string to test and
      // nothing to catch from the open.
      try {
        session->openSession(file, stop);
        return {};
      } catch (const std::exception& error) {
        return failed(error.what());
      } catch (...) {
        return failed({});
      }
    });
    const std::string failure = co_await opening;
    if (!self) co_return;
    if (!failure.empty()) {
      // A superseded open is not the user's concern.
      if (stop.stop_requested()) co_return;
      screenLog().error("{}: openSession failed: {}", screen == AppState::exportScreen ? "Export" : "Import", failure);
      self->sessionPickerError_ = QString::fromStdString(failure);
      emit self->dialogsChanged();
      co_return;
    }
    // The session did open, but newer work has taken the slot, so this open must not switch the
    // screen under it.
    if (stop.stop_requested()) co_return;
    if (self->services_.choose) self->services_.choose(screen);
  });
}

void HomeScreenModel::useCurrentSessionForOrganize() {
  const auto current = services_.session ? services_.session->currentSession() : std::nullopt;
  // The card is not live in these cases, but the session may close between the card's last update
  // and the click, so the state is checked again.
  if (!current || !current->path) {
    screenLog().error("Organize: no open session to load — staying on Home.");
    return;
  }
  enterEditor(*current->path, AppState::organize);
}

void HomeScreenModel::useCurrentSessionForExport() {
  if (!services_.session || !services_.session->currentSession()) {
    screenLog().error("Export: no open session — staying on Home.");
    return;
  }
  if (services_.choose) services_.choose(AppState::exportScreen);
}

void HomeScreenModel::takeFiles(const QList<QUrl>& urls) {
  std::vector<fs::path> items;
  for (const QUrl& url : urls) {
    // toLocalFile gives an empty string for other URLs, which would become an empty path in the
    // list.
    if (url.isLocalFile()) items.push_back(localPath(url));
  }
  // The screen is chosen first and the load handed over second, the reverse of enterEditor. Import
  // is shown even when no local item remains; the loader then gets an empty list.
  if (services_.choose) services_.choose(AppState::import);
  if (services_.loader) services_.loader->loadFiles(std::move(items));
}

void HomeScreenModel::organizeSessionPicked(const QUrl& file) { enterEditor(localPath(file), AppState::organize); }

void HomeScreenModel::exportSessionPicked(const QUrl& file) { openForExport(localPath(file)); }

void HomeScreenModel::sessionPickerFailed(bool forExport, const QString& message) {
  screenLog().error("{}: session picker failed: {}", forExport ? "Export" : "Organize", message.toStdString());
  // This member also carries the text of a failed open, so the newest failure of either kind
  // replaces the one before.
  sessionPickerError_ = message;
  emit dialogsChanged();
}

void HomeScreenModel::openRecent(const QString& operation, const QString& path, const QString& name) {
  const auto state = appStateNamed(operation);
  if (!state) return;
  PendingRecent recent{*state, fs::path(path.toStdString()), name.toStdString()};
  const bool running = services_.isProToolsRunning && services_.isProToolsRunning();
  // An import goes ahead without asking; openThenShow shows the waiting text while Pro Tools
  // launches. A missing isProToolsRunning function counts as not running, so other operations then
  // ask first. One recent waits at a time: a later one replaces it.
  if (!running && *state != AppState::import) {
    recentNeedingProTools_ = std::move(recent);
    emit dialogsChanged();
    return;
  }
  openRecentNow(recent);
}

void HomeScreenModel::openRecentNow(const PendingRecent& recent) {
  switch (recent.operation) {
    case AppState::exportScreen:
    case AppState::import:
      // An import goes into the session: loading the session's own tracks into the editor would
      // import them into it a second time. The session is opened and the editor left empty.
      openThenShow(recent.path, recent.operation);
      return;
    default:
      enterEditor(recent.path, recent.operation);
      return;
  }
}

void HomeScreenModel::confirmRecent() {
  if (!recentNeedingProTools_) return;
  const PendingRecent recent = std::move(*recentNeedingProTools_);
  // Moving the value out leaves the optional engaged, so the reset is what closes the dialog. It
  // comes before the open so that the dialog is gone when the work starts. Whether Pro Tools runs
  // is not asked again, since the user has agreed to launch it.
  recentNeedingProTools_.reset();
  emit dialogsChanged();
  openRecentNow(recent);
}

void HomeScreenModel::dismissRecent() {
  if (!recentNeedingProTools_) return;
  recentNeedingProTools_.reset();
  emit dialogsChanged();
}

// Both dialogs share one signal, so the view rereads both; nothing is emitted when there was no
// error to clear.
void HomeScreenModel::dismissSessionPickerError() {
  if (sessionPickerError_.isEmpty()) return;
  sessionPickerError_.clear();
  emit dialogsChanged();
}

}  // namespace orvin2
