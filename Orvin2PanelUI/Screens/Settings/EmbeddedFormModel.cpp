#include "Orvin2PanelUI/Screens/Settings/EmbeddedFormModel.h"

#include "Orvin2PanelUI/Navigation/PanelLinks.h"
#include "Orvin2Shared/CoreUtils/Log.h"

namespace orvin2 {
namespace {

QUrl webAddress(const QString& address) {
  const QUrl url(address, QUrl::StrictMode);
  if (!url.isValid() || url.host().isEmpty() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))) {
    return {};
  }
  return url;
}

}  // namespace

EmbeddedFormModel::EmbeddedFormModel(Form form, const QString& address,
                                     std::function<void(const QString&)> openInBrowser, QObject* parent)
    : QObject(parent), form_(form), url_(webAddress(address)), openInBrowser_(std::move(openInBrowser)) {
  if (!url_.isValid()) failure_ = QString::fromUtf8(kInvalidAddress);
}

QString EmbeddedFormModel::failureHeadline() const {
  return form_ == Form::bugReport ? QStringLiteral("Couldn't load the bug report form.")
                                  : QStringLiteral("Couldn't load the feature request form.");
}

void EmbeddedFormModel::retry() {
  // Without a valid address nothing could load: the card stays.
  if (!url_.isValid()) return;
  failure_.clear();
  hasLoaded_ = false;
  ++reloadToken_;
  emit changed();
}

void EmbeddedFormModel::navigationStarted() {
  isLoading_ = true;
  failure_.clear();
  emit changed();
}

void EmbeddedFormModel::navigationFinished() {
  isLoading_ = false;
  hasLoaded_ = true;
  emit changed();
}

void EmbeddedFormModel::navigationFailed(const QString& description, bool cancelled) {
  if (cancelled) return;
  isLoading_ = false;
  failure_ = description;
  const char* what = form_ == Form::bugReport ? "Bug report" : "Feature request";
  Log::general().error("{} form failed to load: {}", what, description.toStdString());
  emit changed();
}

void EmbeddedFormModel::newWindowRequested(const QUrl& url) {
  const std::string link = url.toString().toStdString();
  PanelLinks::open(link, [this](std::string_view accepted) {
    if (openInBrowser_) openInBrowser_(QString::fromUtf8(accepted.data(), static_cast<qsizetype>(accepted.size())));
  });
}

void EmbeddedFormModel::openInBrowser() {
  if (url_.isValid()) newWindowRequested(url_);
}

}  // namespace orvin2
