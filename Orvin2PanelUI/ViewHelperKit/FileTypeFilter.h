// FileTypeFilter: what a file drop (or a pick) hands its view: the dropped URLs reduced to local
// files that still exist and whose content type is allowed, in their order.
//
// Only local file URLs are ever delivered: a web address, or dropped text that is no file URL,
// never arrives as a "file", whatever the allowed types. Types are MIME types of QMimeDatabase,
// read from the file (its name and content) when it can be read, else from its extension; an
// allowed type conforms by name, by inheritance ("audio/mpeg" conforms to
// "application/octet-stream") or by its media type when written "audio/*". No allowed types, or kAnyItem among them, allow every existing
// local file (folders too). Pure over the file system; any thread.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

class QByteArray;

namespace orvin2 {

class FileTypeFilter {
 public:
  // Any item at all: folders, files of unknown type.
  static constexpr const char* kAnyItem = "public.item";

  explicit FileTypeFilter(QStringList allowedTypes) : allowed_(std::move(allowedTypes)) {}

  // The accepted URLs, in input order.
  QList<QUrl> accepted(const QList<QUrl>& urls) const;

  // The MIME type name of a local file: from its content when readable, else from its extension;
  // nothing for a missing file without an extension match or a URL that is no local file.
  static std::optional<QString> contentType(const QUrl& url);
  // A dropped text or block of bytes as a local file URL; nothing for anything else (bytes that are
  // not UTF-8, text that is no URL, URLs of other schemes).
  static std::optional<QUrl> fileURL(const QString& text);
  static std::optional<QUrl> fileURL(const QByteArray& bytes);

 private:
  bool allowsAnyItem() const { return allowed_.isEmpty() || allowed_.contains(QLatin1String(kAnyItem)); }
  bool conforms(const QString& type) const;

  QStringList allowed_;
};

}  // namespace orvin2
