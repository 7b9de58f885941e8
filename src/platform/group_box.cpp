// Group boxes: a white area holding other components.
#include <QPainter>

#include "platform/controls.h"
#include "platform/qt/group_box_widget.h"

namespace platform {
namespace detail {

// Insetting the rectangle by one pixel on the right and bottom keeps the one-pixel grey border
// inside the widget.
void GroupBoxWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    painter.setPen(QColor(0xD0, 0xD0, 0xD0));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace detail

// The lambda keeps a copy of design and builds the widget only when AddControl calls it with the
// parent; the empty title leaves just the framed white area.
GroupBox CreateGroupBox(const Component& container, const GroupBoxDesign& design) {
    auto make = [design](QWidget* parent) -> QWidget* {
        auto group = std::make_unique<detail::GroupBoxWidget>(parent);
        group->setTitle(QString());
        detail::FillWhite(*group);
        group->setAutoFillBackground(true);
        detail::ApplyPlace(*group, design.place, design.visible);
        return detail::GiveToParent(std::move(group));
    };
    return GroupBox(detail::AddControl(container, std::move(make)));
}

}  // namespace platform
