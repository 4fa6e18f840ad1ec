/*
 * Expands a mix of files and folders into one sorted list of audio files without duplicates.
 * collect sends files straight to a Collection and walks folders through collectUnder; isAudioFile
 * decides on both routes. Sorting comes last, so the order of the items matters only for ties and
 * for which spelling of a duplicate path is kept.
 */
#include "Orvin2PanelUI/Screens/Home/AudioFileCollector.h"

#include <QCollator>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLocale>
#include <QMimeDatabase>
#include <QMimeType>
#include <QString>

#include <algorithm>
#include <unordered_set>

namespace orvin2 {

namespace {

QString toQString(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

// Also accepts a type whose own name lies outside "audio/" but which inherits, directly or further
// up, from one that is inside it.
bool isAudioType(const QMimeType& type) {
  if (!type.isValid()) return false;
  if (type.name().startsWith(QLatin1String("audio/"))) return true;
  const QStringList ancestors = type.allAncestors();
  return std::any_of(ancestors.begin(), ancestors.end(),
                     [](const QString& ancestor) { return ancestor.startsWith(QLatin1String("audio/")); });
}

// Collects unique audio files in the order met.
class Collection {
 public:
  void offer(const std::filesystem::path& file) {
    // Compares cleaned path text, so "/Takes/./Kick.wav" and "/Takes/Kick.wav" count as one file
    // and the first spelling is kept. Symbolic links aren't resolved, so a link and its target
    // stay two entries.
    if (seen_.insert(QDir::cleanPath(toQString(file))).second) files_.push_back(file);
  }
  // Moves the list out, so it is meant to be called once, after the last offer.
  std::vector<std::filesystem::path> take() { return std::move(files_); }

 private:
  std::unordered_set<QString> seen_;
  std::vector<std::filesystem::path> files_;
};

// The audio files under `folder` at any depth, in enumeration order; hidden entries are skipped.
void collectUnder(const QString& folder, Collection& collection) {
  // FollowSymlinks isn't set, so linked folders inside the tree aren't entered, and a link back to
  // a parent can't make the walk loop.
  QDirIterator walk(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  while (walk.hasNext()) {
    // Has to come before fileInfo and filePath, which describe the entry that next has just moved
    // to.
    walk.next();
    const QFileInfo entry = walk.fileInfo();
    if (entry.isDir()) continue;
    const std::filesystem::path file(walk.filePath().toStdString());
    if (AudioFileCollector::isAudioFile(file)) collection.offer(file);
  }
}

void sortInBrowserOrder(std::vector<std::filesystem::path>& files) {
  // The "C" locale compares code points only (no numeric runs, case-sensitive): take English
  // ordering there instead.
  QLocale locale;
  if (locale.language() == QLocale::C) locale = QLocale(QLocale::English, QLocale::UnitedStates);
  QCollator collator(locale);
  // Compares runs of digits as numbers, so "Take 2" comes before "Take 10".
  collator.setNumericMode(true);
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  // Compares full paths, which lets folder names take part in the order. The stable sort keeps
  // names that compare equal, such as "Kick.wav" and "kick.wav", in the order they were collected.
  std::stable_sort(files.begin(), files.end(), [&](const std::filesystem::path& a, const std::filesystem::path& b) {
    return collator.compare(toQString(a), toQString(b)) < 0;
  });
}

}  // namespace

bool AudioFileCollector::isAudioFile(const std::filesystem::path& file) {
  static const QMimeDatabase database;
  // Matches by file name alone and never opens the file, so large folders stay cheap to scan. A
  // missing file can pass as well, which is why collect tests exists separately.
  return isAudioType(database.mimeTypeForFile(toQString(file), QMimeDatabase::MatchExtension));
}

std::vector<std::filesystem::path> AudioFileCollector::collect(const std::vector<std::filesystem::path>& items) {
  Collection collection;
  // Items that don't exist or aren't audio are skipped silently. A folder given together with a
  // file inside it yields that file once, because both routes share the collection.
  for (const auto& item : items) {
    const QFileInfo info(toQString(item));
    if (info.isDir()) {
      collectUnder(info.filePath(), collection);
    } else if (info.exists() && isAudioFile(item)) {
      collection.offer(item);
    }
  }
  std::vector<std::filesystem::path> files = collection.take();
  sortInBrowserOrder(files);
  return files;
}

}  // namespace orvin2
