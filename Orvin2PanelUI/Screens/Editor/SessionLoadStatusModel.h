// SessionLoadStatusModel: the editor's load-status layer as its QML view binds it: the current
// SessionLoadStatus (capsule or card) and the card's and capsule's actions. Cancel stops the open
// and leaves the editor; Back clears the failure and leaves; Try Again takes the failure's session
// (SessionManager::beginRetry) and runs the panel's own session intake for it again, so the tracks
// reach the editor as on the first open.
//
// GUI thread only. The owner calls refresh() when the session manager publishes or the
// recognition's progress moves (both may come from other threads: post first).
#pragma once

#include <QObject>
#include <QString>

#include <filesystem>
#include <functional>
#include <optional>

#include "Orvin2PanelUI/Screens/Editor/SessionLoadStatus.h"

namespace orvin2 {

class SessionLoadStatusModel final : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString kind READ kindName NOTIFY statusChanged)
  Q_PROPERTY(QString phase READ phase NOTIFY statusChanged)
  Q_PROPERTY(QString elaboration READ elaboration NOTIFY statusChanged)
  Q_PROPERTY(bool hasFraction READ hasFraction NOTIFY statusChanged)
  Q_PROPERTY(double fraction READ fraction NOTIFY statusChanged)
  Q_PROPERTY(bool canCancel READ canCancel NOTIFY statusChanged)
  Q_PROPERTY(QString symbol READ symbol NOTIFY statusChanged)
  Q_PROPERTY(QString title READ title NOTIFY statusChanged)
  Q_PROPERTY(QString message READ message NOTIFY statusChanged)
  Q_PROPERTY(bool canRetry READ canRetry NOTIFY statusChanged)
  Q_PROPERTY(QString reassurance READ reassurance CONSTANT)
  Q_PROPERTY(QString backTitle READ backTitle CONSTANT)

 public:
  // Every slot may be empty (a panel without a session manager shows nothing and does nothing).
  struct Services {
    std::function<LoadPhase()> loadPhase;
    std::function<bool()> isOpenInFlight;
    std::function<SessionLoadStatus::Recognition()> recognition;
    std::function<void()> cancelLoad;
    std::function<std::optional<std::filesystem::path>()> beginRetry;
    std::function<void()> acknowledgeFailure;
    // The panel's session intake for a session opened again.
    std::function<void(std::filesystem::path)> reopen;
    // Leaves the editor for the dashboard.
    std::function<void()> leave;
  };

  explicit SessionLoadStatusModel(Services services, QObject* parent = nullptr);

  const SessionLoadStatus& status() const { return status_; }
  QString kindName() const;
  QString phase() const { return QString::fromStdString(status_.phase); }
  QString elaboration() const { return QString::fromStdString(status_.elaboration); }
  bool hasFraction() const { return status_.fraction.has_value(); }
  double fraction() const { return status_.fraction.value_or(0); }
  bool canCancel() const { return status_.canCancel; }
  QString symbol() const { return QString::fromStdString(status_.symbol); }
  QString title() const { return QString::fromStdString(status_.title); }
  QString message() const { return QString::fromStdString(status_.message); }
  bool canRetry() const { return status_.canRetry; }
  QString reassurance() const { return SessionLoadStatus::kReassurance; }
  QString backTitle() const { return SessionLoadStatus::kBackTitle; }

  Q_INVOKABLE void refresh();
  Q_INVOKABLE void cancel();
  Q_INVOKABLE void tryAgain();
  Q_INVOKABLE void back();
  // The workspace the layer lies over was entered, or left by any way (the card's button, the bar's
  // Home, Escape, a move to another screen). A failure card belongs to the load that failed during
  // one visit: a failure already there on entry (a failed open on Home, say) and one still shown on
  // leaving are acknowledged, so neither comes back over a later import's editor.
  void workspaceEntered();
  void workspaceLeft();

 signals:
  void statusChanged();

 private:
  // Acknowledges a failed phase, if any.
  void endFailure();

  Services services_;
  SessionLoadStatus status_;
};

}  // namespace orvin2
