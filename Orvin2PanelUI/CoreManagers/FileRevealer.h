// FileRevealer: shows files to the user in the desktop's file manager, selected where the desktop
// can select them. The walkthrough's demo-material row uses it to show the demo audio a user drags
// into the panel.
//
// It asks the file manager over the session bus (org.freedesktop.FileManager1.ShowItems, which
// opens a window on the files' folder with the files selected; the bus starts a file manager that
// is activatable). When there is no session bus, no such service or the call fails, it opens the
// first file's folder through the given folder opener instead (the desktop's folder opener in the
// product). reveal() returns at once; the outcome arrives on the GUI thread.
//
// GUI thread only. A revealer destroyed before an answer drops it (the callback is not called).
#pragma once

#include <QDBusConnection>
#include <QObject>

#include <filesystem>
#include <functional>
#include <vector>

namespace orvin2 {

class FileRevealer final : public QObject {
  Q_OBJECT

 public:
  static constexpr const char* kService = "org.freedesktop.FileManager1";
  static constexpr const char* kPath = "/org/freedesktop/FileManager1";
  static constexpr const char* kInterface = "org.freedesktop.FileManager1";
  static constexpr const char* kShowItems = "ShowItems";
  // How long the file manager may take to answer (its first start included).
  static constexpr int kCallTimeoutMs = 5000;

  enum class Outcome {
    selected,      // the file manager shows the files selected
    folderOpened,  // their folder opened, without a selection
    failed,        // neither could be done
  };

  using FolderOpener = std::function<bool(const std::filesystem::path& folder)>;
  using Done = std::function<void(Outcome)>;

  // `bus` is the session bus (a disconnected one: no file manager to ask).
  FileRevealer(QDBusConnection bus, FolderOpener openFolder, QObject* parent = nullptr);

  // Shows `files`; `done` (may be empty) hears how. No files: failed at once.
  void reveal(const std::vector<std::filesystem::path>& files, Done done);

 private:
  Outcome openFolderOf(const std::filesystem::path& file) const;

  QDBusConnection bus_;
  FolderOpener openFolder_;
};

}  // namespace orvin2
