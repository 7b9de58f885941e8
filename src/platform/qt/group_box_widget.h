#pragma once
// The group box's widget. The style's own group box tints its inside; this one paints its whole area in its
// background colour, in front of what lies behind it, and draws a thin frame on its edge.
#include <QGroupBox>

#include "platform/qt/control_support.h"

namespace platform::detail {

class GroupBoxWidget : public QGroupBox, public ControlSelf {
  public:
    explicit GroupBoxWidget(QWidget* parent) : QGroupBox(parent) {}

  protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace platform::detail
