// PanelPrintShortcutRelay: the listening side of the print-shortcut relay between panels. Several
// panels (one per plug-in instance, in any process of the user) and the settings window's shortcuts
// pane may want a print shortcut at once; the relay hands a print action sent from outside to the
// one owner that is willing to take it now.
//
// The handshake runs over session-bus signals on kPath / kInterface: a sender broadcasts `query`
// (request id, {"action": raw value}); every relay whose owner accepts claims the request and
// broadcasts `reply` (request id, claimant: its connection's unique bus name); the sender then
// broadcasts `commit` (request id, the claimant it picked), upon which that claimant alone performs
// the claimed action. Every other claim of the request is dropped by the commit, and a commit that
// names no claimant performs nothing, so one shortcut prints in one place. A query that is not
// shaped so, or names no print action, is dropped before `accept` is asked.
//
// One process claims a request at most once, whichever of its relays would accept: the claim
// reserves the id process-wide for kClaimLifetime, and the claim itself lapses then unless a commit
// consumed it. Nothing is reported to a sender and nothing fails towards the owner.
//
// GUI thread only: construction, stop(), destruction and both callbacks. Without a session bus
// the relay listens to nothing (isListening() is false) and the process logs kNoSessionBusNote once;
// the keys pressed in a panel's own window still print. A relay stopped or destroyed does nothing
// more; an owner that wants to listen again makes a new one.
#pragma once

#include <QDBusMessage>
#include <QObject>
#include <QSet>
#include <QString>

#include <chrono>
#include <functional>
#include <map>

#include "Orvin2PanelUI/Models/Settings/PrintShortcutAction.h"

namespace orvin2 {

class PanelPrintShortcutRelay final : public QObject {
  Q_OBJECT

 public:
  static constexpr const char* kPath = "/com/varda/orvin2/panelPrint";
  static constexpr const char* kInterface = "com.varda.orvin2.panelPrint";
  static constexpr const char* kQuery = "query";
  static constexpr const char* kReply = "reply";
  static constexpr const char* kCommit = "commit";
  static constexpr std::chrono::milliseconds kClaimLifetime{3000};
  static constexpr const char* kNoSessionBusNote =
      "PanelPrintShortcutRelay: no session bus, so print shortcuts sent from outside this process are not "
      "received; keys pressed in a panel still print";

  // Runs `expire` once `after` has passed (on the GUI thread). Tests fire it by hand.
  using ScheduleExpiry = std::function<void(std::chrono::milliseconds after, std::function<void()> expire)>;

  // `accept`: whether the owner takes a relayed action now. `perform`: carries one out.
  PanelPrintShortcutRelay(std::function<bool()> accept, std::function<void(PrintShortcutAction)> perform,
                          ScheduleExpiry scheduleExpiry = {}, QObject* parent = nullptr);
  ~PanelPrintShortcutRelay() override;

  // Stops listening and forgets the claims; reservations already made still lapse on time.
  void stop();
  bool isListening() const { return listening_; }

 private slots:
  void queried(const QDBusMessage& message);
  void committed(const QDBusMessage& message);

 private:
  std::function<bool()> accept_;
  std::function<void(PrintShortcutAction)> perform_;
  ScheduleExpiry scheduleExpiry_;
  std::map<QString, PrintShortcutAction> claims_;
  bool listening_ = false;
};

}  // namespace orvin2
