/*
 * Hands the files to the file manager as one asynchronous D-Bus call and falls back to opening a
 * folder when that cannot work. Without files or without a bus, `done` runs inside reveal()
 * itself; otherwise it runs later, from the watcher's finished signal, so a caller must cope with
 * both.
 */
#include "Orvin2PanelUI/CoreManagers/FileRevealer.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QUrl>

#include <utility>

#include "Orvin2Shared/CoreUtils/Log.h"

namespace orvin2 {

FileRevealer::FileRevealer(QDBusConnection bus, FolderOpener openFolder, QObject* parent)
    : QObject(parent), bus_(std::move(bus)), openFolder_(std::move(openFolder)) {}

FileRevealer::Outcome FileRevealer::openFolderOf(const std::filesystem::path& file) const {
  // An empty opener counts as failed.
  return openFolder_ && openFolder_(file.parent_path()) ? Outcome::folderOpened : Outcome::failed;
}

void FileRevealer::reveal(const std::vector<std::filesystem::path>& files, Done done) {
  if (files.empty()) {
    if (done) done(Outcome::failed);
    return;
  }
  // Copied because the answer may come after the caller's list is gone.
  const std::filesystem::path first = files.front();
  if (!bus_.isConnected()) {
    const Outcome outcome = openFolderOf(first);
    if (done) done(outcome);
    return;
  }
  QStringList uris;
  for (const std::filesystem::path& file : files) {
    uris << QUrl::fromLocalFile(QString::fromStdString(file.string())).toString(QUrl::FullyEncoded);
  }
  QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, kShowItems);
  // The second argument of ShowItems is a startup id, left empty here.
  call << uris << QString();
  auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, kCallTimeoutMs), this);
  // With `this` as context the connection ends with the revealer, so the lambda cannot run on a
  // destroyed one.
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, first, done = std::move(done)] {
    watcher->deleteLater();
    Outcome outcome = Outcome::selected;
    if (watcher->isError()) {
      Log::general().info("The file manager did not show the files ({}); opening their folder",
                          watcher->error().message().toStdString());
      outcome = openFolderOf(first);
    }
    if (done) done(outcome);
  });
}

}  // namespace orvin2
