// PanelLayoutWidth: the width class of one panel view (or of the workflow sheet), for the views.
//
// The root view and the workflow sheet each own one, write their width to `width` as it changes and
// publish `layoutWidth` to the screens below. The class follows classifiedLayoutWidth(), so it
// changes only when a threshold is passed; `widened` tells whether the last change went to a wider
// class, which the views animate (with AppMotion::structural, unless reduce motion is on) while a
// change to a narrower class is applied at once.
//
// Lives on the GUI thread. Starts regular, like a view that has not been measured yet.
#pragma once

#include "Orvin2PanelUI/Navigation/LayoutWidth.h"

#include <QObject>

namespace orvin2 {

class PanelLayoutWidth : public QObject {
  Q_OBJECT
  Q_PROPERTY(double width READ width WRITE setWidth NOTIFY widthChanged)
  Q_PROPERTY(Class layoutWidth READ layoutWidthClass NOTIFY layoutWidthChanged)
  Q_PROPERTY(bool widened READ widened NOTIFY layoutWidthChanged)

 public:
  // LayoutWidth for the views, widest first.
  enum class Class { Regular, Compact, Narrow };
  Q_ENUM(Class)

  explicit PanelLayoutWidth(QObject* parent = nullptr) : QObject(parent) {}

  double width() const { return width_; }
  void setWidth(double width);

  LayoutWidth layoutWidth() const { return layoutWidth_; }
  Class layoutWidthClass() const { return static_cast<Class>(layoutWidth_); }
  bool widened() const { return widened_; }

 signals:
  void widthChanged();
  void layoutWidthChanged();

 private:
  double width_ = 0;
  LayoutWidth layoutWidth_ = LayoutWidth::regular;
  bool widened_ = false;
};

}  // namespace orvin2
