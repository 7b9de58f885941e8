/*
 * Runs bound handlers, applies a design's font, place and white fill to widgets, and adds controls
 * that learn their own record.
 */
#include "platform/qt/control_support.h"

#include <algorithm>

namespace platform::detail {

void RunHandler(const std::function<void()>& handler) {
    if (!handler) return;
    const auto running = handler;
    running();
}

void ApplyFont(QWidget& widget, const FontDesign& design) {
    // With no positive pixel height and no bold, the font stays untouched; otherwise a
    // non-positive height keeps the current size.
    if (design.pixelHeight <= 0 && !design.bold) return;
    QFont font = widget.font();
    if (design.pixelHeight > 0) font.setPixelSize(design.pixelHeight);
    font.setBold(design.bold);
    widget.setFont(font);
}

void ApplyPlace(QWidget& widget, const Rect& place, bool visible) {
    widget.setGeometry(place.left, place.top, std::max(0, place.width), std::max(0, place.height));
    widget.setVisible(visible);
}

void FillWhite(QWidget& widget, QPalette::ColorRole role) {
    QPalette palette = widget.palette();
    palette.setColor(role, Qt::white);
    widget.setPalette(palette);
}

std::shared_ptr<ComponentRecord> AddControl(const Component& container,
                                            std::function<QWidget*(QWidget* parent)> make) {
    auto record = AddComponent(container, std::move(make));
    if (record) {
        // Only widgets deriving from ControlSelf get the record, held weakly so the widget never
        // keeps its own record alive.
        if (auto* control = dynamic_cast<ControlSelf*>(record->widget.data())) control->self = record;
    }
    return record;
}

}  // namespace platform::detail
