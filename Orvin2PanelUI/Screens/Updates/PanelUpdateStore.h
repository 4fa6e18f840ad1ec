// PanelUpdateStore: the one fact the panel's update notices are drawn from: the published update
// that is newer than the installed panel, if any. One per process, shared by every panel.
//
// refresh() asks the web application (through `Fetch`, off the GUI thread) unless a check is in
// flight or the last successful one ended less than 900 s ago on the clock's wall time (a clock
// set back also waits, until it passes that mark again). A failure is logged ("panel update:
// keeping what is on screen after <error>") and keeps what is shown, and the next trigger checks at
// once; a success replaces the offer only when it differs, so a repeated answer tells nobody. An
// installed or published version that does not parse ("Unknown") offers nothing, not even a
// mandatory update.
//
// The root view triggers refresh() as each panel appears and whenever the application becomes
// active. GUI thread only; the clock must outlive the store.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include "Orvin2PanelUI/Screens/Updates/PanelUpdate.h"
#include "Orvin2PanelUI/Screens/Updates/PanelUpdateService.h"
#include "Platform/Concurrency/Clock.h"

namespace orvin2 {

class PanelUpdateStore final : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool available READ isAvailable NOTIFY availableChanged)
  Q_PROPERTY(bool isMandatory READ isMandatory NOTIFY availableChanged)
  Q_PROPERTY(QString version READ version NOTIFY availableChanged)
  Q_PROPERTY(QString notes READ notes NOTIFY availableChanged)
  Q_PROPERTY(QString installedVersion READ installedVersionText CONSTANT)

 public:
  static constexpr auto kThrottle = std::chrono::seconds(900);

  // Blocks its (worker) thread for one check.
  using Fetch = std::function<PanelUpdateService::Result()>;
  // Opens the download page in the user's browser; it decides which addresses it opens at all.
  using OpenPage = std::function<void(const std::string& address)>;

  PanelUpdateStore(Fetch fetch, std::string installedVersion, const platform::Clock& clock, OpenPage openPage = {},
                   QObject* parent = nullptr);
  ~PanelUpdateStore() override;

  const std::optional<PanelUpdate>& available() const { return available_; }
  bool isAvailable() const { return available_.has_value(); }
  bool isMandatory() const { return available_ && available_->isMandatory; }
  QString version() const;
  // The toolbar item's spoken label for the offered version ("Update available, <name> <version>").
  Q_INVOKABLE QString itemLabel(const QString& displayName) const;
  QString notes() const;
  const std::string& installedVersion() const { return installedVersion_; }

  QCoro::Task<void> refresh();
  // The trigger of the views: refresh(), not awaited.
  Q_INVOKABLE void check();
  // The card's download button.
  Q_INVOKABLE void openDownload() const;

  // `update` when its version is newer than `installed`, else none.
  static std::optional<PanelUpdate> newer(const std::optional<PanelUpdate>& update, std::string_view installed);

 signals:
  void availableChanged();

 private:
  QString installedVersionText() const { return QString::fromStdString(installedVersion_); }

  Fetch fetch_;
  const std::string installedVersion_;
  const platform::Clock& clock_;
  OpenPage openPage_;
  std::optional<PanelUpdate> available_;
  std::optional<platform::Clock::WallTime> lastRefresh_;
  bool isRefreshing_ = false;
};

}  // namespace orvin2
