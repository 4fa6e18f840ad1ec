// PanelLayoutWidth: the width class of one panel view (or of the workflow sheet), for the views.
//
// The root view and the workflow sheet each own one, write their width to `width` as it changes and
// publish `layoutWidth` to the screens below. The class follows classifiedLayoutWidth(), so it
// changes only when a threshold is passed; `widened` tells whether the last change went to a wider
// class. `animated` tells whether the views run the last change on AppMotion::structural (unless
// reduce motion is on): the panel's root animates only a class that widened and applies a narrower
// one at once; the workflow sheet, made with Changes::everyAnimated, animates every change.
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
  Q_PROPERTY(bool animated READ animated NOTIFY layoutWidthChanged)

 public:
  // LayoutWidth for the views, widest first.
  enum class Class { Regular, Compact, Narrow };
  Q_ENUM(Class)

  // Which changes of class the views animate.
  enum class Changes { widenedAnimated, everyAnimated };

  explicit PanelLayoutWidth(QObject* parent = nullptr) : QObject(parent) {}
  PanelLayoutWidth(Changes changes, QObject* parent) : QObject(parent), changes_(changes) {}

  double width() const { return width_; }
  void setWidth(double width);

  LayoutWidth layoutWidth() const { return layoutWidth_; }
  Class layoutWidthClass() const { return static_cast<Class>(layoutWidth_); }
  bool widened() const { return widened_; }
  bool animated() const { return widened_ || changes_ == Changes::everyAnimated; }

 signals:
  void widthChanged();
  void layoutWidthChanged();

 private:
  Changes changes_ = Changes::widenedAnimated;
  double width_ = 0;
  LayoutWidth layoutWidth_ = LayoutWidth::regular;
  bool widened_ = false;
};

}  // namespace orvin2
