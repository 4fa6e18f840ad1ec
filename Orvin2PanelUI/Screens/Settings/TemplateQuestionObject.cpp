/*
 * Translates the loader's pending question into a QVariant for QML and passes the answers back.
 * The loader notifies about any change, so the last value shown is kept and the signal is emitted
 * only when the question differs.
 */
#include "Orvin2PanelUI/Screens/Settings/TemplateQuestionObject.h"

#include <QVariantMap>

#include "Orvin2PanelUI/Screens/Settings/TemplateLoader.h"

namespace orvin2 {

TemplateQuestionObject::TemplateQuestionObject(TemplateLoader& loader, QObject* parent)
    : QObject(parent), loader_(loader), shown_(categoryDecision()) {
  observer_ = loader_.addObserver([this] {
    const QVariant now = categoryDecision();
    if (now == shown_) return;
    shown_ = now;
    emit categoryDecisionChanged();
  });
}

// The observer captures `this`, so it must be gone before the object is; the loader has to outlive
// it.
TemplateQuestionObject::~TemplateQuestionObject() { loader_.removeObserver(observer_); }

QVariant TemplateQuestionObject::categoryDecision() const {
  const auto& decision = loader_.categoryDecision();
  if (!decision) return QVariant::fromValue(nullptr);
  return QVariantMap{{"templateName", QString::fromStdString(decision->templateName)},
                     {"categoryCount", static_cast<int>(decision->categoryCount)},
                     {"replacedCount", static_cast<int>(decision->replacedCount)}};
}

void TemplateQuestionObject::applyGeneratedCategories() { loader_.applyGeneratedCategories(); }

void TemplateQuestionObject::keepCurrentCategories() { loader_.keepCurrentCategories(); }

}  // namespace orvin2
