/*
 * Builds the text view shown in place of a panel, and ties a view to its container or unties it.
 * Attaching copies the container's size once, then follows its width and height signals. Detaching
 * finds the container through the view's parent, so the parent must still be set when it runs.
 */
#include "VardaAAXPanelKit/Shim/AAXPanelViewHosting.h"

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QQuickItem>
#include <QQuickPaintedItem>
#include <QString>
#include <QTextOption>

#include <algorithm>
#include <utility>

namespace {

constexpr const char* kFallbackFailedToStart = "The panel failed to start.";
constexpr qreal kFallbackTextInset = 48;

// Centred text, at most the view's width less the inset, wrapped at words.
class FallbackTextItem final : public QQuickPaintedItem {
 public:
  explicit FallbackTextItem(QString text) : text_(std::move(text)) {
    setObjectName(QStringLiteral("AAXPanelFallbackView"));
    setProperty("message", text_);
    setSize(QSizeF(900, 600));
  }

  void paint(QPainter* painter) override {
    QFont font = painter->font();
    font.setPointSizeF(13);
    painter->setFont(font);
    painter->setPen(QColor(0x8e, 0x8e, 0x93));
    // The inset is split evenly between the sides: a 342 wide view gives 294 of text with 24 left
    // and right. A view narrower than 48 gives width 0 instead of a negative one.
    const qreal textWidth = std::max<qreal>(0, width() - kFallbackTextInset);
    const QRectF area((width() - textWidth) / 2, 0, textWidth, height());
    QTextOption option(Qt::AlignCenter);
    option.setWrapMode(QTextOption::WordWrap);
    painter->drawText(area, text_, option);
  }

 private:
  QString text_;
};

}  // namespace

std::unique_ptr<QQuickItem> AAXPanelBridge_MakeFallbackView(const std::string& message) {
  return std::make_unique<FallbackTextItem>(QString::fromStdString(message.empty() ? kFallbackFailedToStart : message));
}

namespace varda::panelkit {

void AttachPanelView(QQuickItem& container, QQuickItem& view) {
  view.setPosition(QPointF(0, 0));
  view.setSize(container.size());
  QQuickItem* const followed = &container;
  QQuickItem* const follower = &view;
  // Passing the view as context object makes Qt drop the connection when either item is destroyed,
  // so the captured raw pointers are not used after that.
  QObject::connect(followed, &QQuickItem::widthChanged, follower,
                   [followed, follower] { follower->setWidth(followed->width()); });
  QObject::connect(followed, &QQuickItem::heightChanged, follower,
                   [followed, follower] { follower->setHeight(followed->height()); });
  view.setParentItem(&container);
}

void DetachPanelView(QQuickItem& view) {
  // Removes every connection from the container to this view, not just the two made on attaching,
  // and must come before the parent is cleared.
  if (QQuickItem* container = view.parentItem()) QObject::disconnect(container, nullptr, &view, nullptr);
  view.setParentItem(nullptr);
}

}  // namespace varda::panelkit
