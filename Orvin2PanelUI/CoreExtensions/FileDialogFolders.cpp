/*
 * Translates between the file dialogs' strings and URLs and the purposes and paths that
 * RememberedFolders works with.
 */
#include "Orvin2PanelUI/CoreExtensions/FileDialogFolders.h"

namespace orvin2 {

namespace {

std::optional<FilePickerLocation> purposeNamed(const QString& purpose) {
  return platform::fromRawValue<FilePickerLocation>(purpose.toStdString());
}

std::optional<std::filesystem::path> localPath(const QUrl& url) {
  if (!url.isLocalFile()) return std::nullopt;
  return std::filesystem::path(url.toLocalFile().toStdString());
}

}  // namespace

QUrl FileDialogFolders::startFolder(const QString& purpose, const QUrl& fallback) const {
  const auto location = purposeNamed(purpose);
  // The purpose is checked first, so an unknown name never reaches the remembered folders.
  if (!location) return {};
  // A fallback that is not a local file is passed on as no fallback; the lookup still runs.
  const auto folder = folders_.startFolder(*location, localPath(fallback));
  return folder ? QUrl::fromLocalFile(QString::fromStdString(folder->string())) : QUrl();
}

void FileDialogFolders::remember(const QString& purpose, const QUrl& picked) {
  const auto location = purposeNamed(purpose);
  if (!location) return;
  folders_.remember(*location, localPath(picked));
}

}  // namespace orvin2
