// TemplateQuestionObject: the panel's template loader as the settings window's question presenter
// sees it (pane service "templateLoader"): the category question of the last read, or null, and its
// two answers. One per settings window, over the loader that lives with the panel, so a window
// opened while a question waits asks it at once.
//
// GUI thread only.
#pragma once

#include <QObject>
#include <QVariant>

namespace orvin2 {

class TemplateLoader;

class TemplateQuestionObject final : public QObject {
  Q_OBJECT
  // null, or {"templateName", "categoryCount", "replacedCount"}.
  Q_PROPERTY(QVariant categoryDecision READ categoryDecision NOTIFY categoryDecisionChanged)

 public:
  explicit TemplateQuestionObject(TemplateLoader& loader, QObject* parent = nullptr);
  ~TemplateQuestionObject() override;

  QVariant categoryDecision() const;
  Q_INVOKABLE void applyGeneratedCategories();
  Q_INVOKABLE void keepCurrentCategories();

 signals:
  void categoryDecisionChanged();

 private:
  TemplateLoader& loader_;
  int observer_ = 0;
  QVariant shown_;
};

}  // namespace orvin2
