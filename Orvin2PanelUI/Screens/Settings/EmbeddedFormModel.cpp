/*
 * Tracks the loading of a hosted web form and turns load errors into sentences for the user. The
 * address is checked once at construction, and an invalid QUrl then stands for a bad address
 * everywhere else. Reports from the web view update the flags and the failure text, and each
 * change ends in the one shared changed() signal. Both kinds of failed load meet in fail(), and
 * both ways out to the browser go through newWindowRequested().
 */
#include "Orvin2PanelUI/Screens/Settings/EmbeddedFormModel.h"

#include <QColor>

#include "Orvin2PanelUI/CoreExtensions/PanelSurface.h"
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

// The dark appearance's window background, the panel's only appearance.
QString EmbeddedFormModel::backgroundHex() const {
  // Equal red, green and blue make a grey; a level of 30 gives "#1e1e1e".
  const int level = wholeGreyLevel(windowBackgroundWhiteLevel(true));
  return QColor(level, level, level).name();
}

void EmbeddedFormModel::retry() {
  // Without a valid address nothing could load: the card stays.
  if (!url_.isValid()) return;
  // All fields are set before the single changed(), so bindings never see the new token beside the
  // old failure. isLoading_ turns true only once the web view reports its start.
  failure_.clear();
  hasLoaded_ = false;
  ++reloadToken_;
  emit changed();
}

// hasLoaded_ is kept, so a later navigation inside a loaded form doesn't make it count as never
// loaded.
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

QString EmbeddedFormModel::failureText(LoadErrorDomain domain, int code) {
  // The web engine's network error numbers.
  constexpr int kTimedOut = -7;
  constexpr int kInternetDisconnected = -106;
  constexpr int kNameNotResolved = -105;
  constexpr int kConnectionTimedOut = -118;
  constexpr int kNameResolutionFailed = -137;
  // The general sentence stands unless a case below replaces it, as for an internal error other
  // than the timeout.
  const char* text = kLoadFailedText;
  switch (domain) {
    case LoadErrorDomain::connection:
      if (code == kInternetDisconnected) {
        text = kOfflineText;
      } else if (code == kNameNotResolved || code == kNameResolutionFailed) {
        text = kServerNotFoundText;
      } else if (code == kConnectionTimedOut) {
        text = kTimedOutText;
      } else {
        // Any other connection error, such as a refused one, lands here.
        text = kServerUnreachableText;
      }
      break;
    case LoadErrorDomain::dns:
      text = kServerNotFoundText;
      break;
    case LoadErrorDomain::internal:
      if (code == kTimedOut) text = kTimedOutText;
      break;
    case LoadErrorDomain::certificate:
      text = kNotVerifiedText;
      break;
    case LoadErrorDomain::http:
    case LoadErrorDomain::ftp:
      text = kServerTroubleText;
      break;
    case LoadErrorDomain::none:
      break;
  }
  return QString::fromUtf8(text);
}

void EmbeddedFormModel::navigationFailed(int domain, int code, const QString& detail) {
  const auto known = static_cast<LoadErrorDomain>(domain);
  // Relies on dns being the last enumerator; a domain added after it must replace it here. An
  // unlisted number such as 9 gets the general sentence, while the log still shows 9.
  const bool isKnown = domain >= 0 && domain <= static_cast<int>(LoadErrorDomain::dns);
  fail(failureText(isKnown ? known : LoadErrorDomain::none, code),
       detail.toStdString() + " (domain " + std::to_string(domain) + ", code " + std::to_string(code) + ")");
}

// No timer runs here: whoever reports the timeout keeps the limit, so the 60 s in this text must
// be changed along with it.
void EmbeddedFormModel::navigationTimedOut() { fail(QString::fromUtf8(kTimedOutText), "no answer within 60 s"); }

void EmbeddedFormModel::fail(QString failure, const std::string& detail) {
  isLoading_ = false;
  failure_ = std::move(failure);
  const char* what = form_ == Form::bugReport ? "Bug report" : "Feature request";
  Log::general().error("{} form failed to load: {}", what, detail);
  emit changed();
}

void EmbeddedFormModel::newWindowRequested(const QUrl& url) {
  const std::string link = url.toString().toStdString();
  PanelLinks::open(link, [this](std::string_view accepted) {
    // The callback may be empty, and calling it would then throw. The length is passed because a
    // string_view need not end in a null character.
    if (openInBrowser_) openInBrowser_(QString::fromUtf8(accepted.data(), static_cast<qsizetype>(accepted.size())));
  });
}

void EmbeddedFormModel::openInBrowser() {
  if (url_.isValid()) newWindowRequested(url_);
}

}  // namespace orvin2
