/*
 * Parses dropped text or bytes into local file URLs and, separately, reduces a list of URLs to the
 * existing files whose type is allowed. Bytes are decoded first and then take the same path as
 * text. For filtering, each URL has its MIME type name worked out, and that name is matched
 * against the allowed list.
 */
#include "Orvin2PanelUI/ViewHelperKit/FileTypeFilter.h"

#include <QByteArray>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QMimeType>
#include <QStringDecoder>

namespace orvin2 {
namespace {

bool isDeliverable(const QUrl& url) {
  return url.isValid() && url.isLocalFile() && QFileInfo::exists(url.toLocalFile());
}

}  // namespace

QList<QUrl> FileTypeFilter::accepted(const QList<QUrl>& urls) const {
  QList<QUrl> kept;
  for (const QUrl& url : urls) {
    if (!isDeliverable(url)) continue;
    // Decided before the type lookup, so a file whose type can't be told still passes when
    // anything is allowed.
    if (allowsAnyItem()) {
      kept.append(url);
      continue;
    }
    const std::optional<QString> type = contentType(url);
    if (type && conforms(*type)) kept.append(url);
  }
  return kept;
}

bool FileTypeFilter::conforms(const QString& type) const {
  const QMimeDatabase database;
  const QMimeType mime = database.mimeTypeForName(type);
  for (const QString& allowed : allowed_) {
    if (allowed.endsWith(QLatin1String("/*"))) {
      if (type.startsWith(allowed.chopped(1))) return true;
      continue;
    }
    if (type == allowed || (mime.isValid() && mime.inherits(allowed))) return true;
  }
  return false;
}

std::optional<QString> FileTypeFilter::contentType(const QUrl& url) {
  if (!url.isValid() || !url.isLocalFile()) return std::nullopt;
  const QString path = url.toLocalFile();
  const QFileInfo info(path);
  const QMimeDatabase database;
  if (info.isDir()) return database.mimeTypeForFile(info).name();
  if (info.isFile() && info.isReadable()) {
    const QMimeType fromContent = database.mimeTypeForFile(path, QMimeDatabase::MatchDefault);
    // The default type means nothing matched, so it counts as no answer and the extension is tried
    // instead.
    if (fromContent.isValid() && !fromContent.isDefault()) return fromContent.name();
  }
  if (info.suffix().isEmpty()) return std::nullopt;
  const QMimeType fromExtension = database.mimeTypeForFile(path, QMimeDatabase::MatchExtension);
  if (!fromExtension.isValid() || fromExtension.isDefault()) return std::nullopt;
  return fromExtension.name();
}

std::optional<QUrl> FileTypeFilter::fileURL(const QString& text) {
  const QUrl url(text.trimmed(), QUrl::StrictMode);
  if (!url.isValid() || !url.isLocalFile()) return std::nullopt;
  return url;
}

std::optional<QUrl> FileTypeFilter::fileURL(const QByteArray& bytes) {
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  // Converting to QString is what runs the decoder, so the error check has to come after this
  // line.
  const QString text = decoder.decode(bytes);
  if (decoder.hasError()) return std::nullopt;
  return fileURL(text);
}

}  // namespace orvin2
