// FileDialogFolders: the remembered dialog folders (RememberedFolders) for the views' file dialogs,
// which speak in file URLs.
//
// A view names the dialog's purpose by its raw value ("audioFiles", "printFolder", ...), sets the
// dialog's starting folder to startFolder(purpose, fallback) when it opens, and calls
// remember(purpose, pickedUrl) with the (first) picked URL when the dialog is accepted. An unknown
// purpose, or a URL that is not a local file, does nothing and gives an empty URL, which lets the
// dialog choose. GUI thread; `defaults` must outlive the object.
#pragma once

#include "Orvin2PanelUI/CoreExtensions/RememberedFolders.h"

#include <QObject>
#include <QString>
#include <QUrl>

namespace orvin2 {

class FileDialogFolders : public QObject {
  Q_OBJECT

 public:
  explicit FileDialogFolders(platform::Defaults& defaults, QObject* parent = nullptr)
      : QObject(parent), folders_(defaults) {}

  Q_INVOKABLE QUrl startFolder(const QString& purpose, const QUrl& fallback = {}) const;
  Q_INVOKABLE void remember(const QString& purpose, const QUrl& picked);

 private:
  RememberedFolders folders_;
};

}  // namespace orvin2
