#pragma once
// What the controls (buttons, check boxes, combo boxes, group boxes, progress bars) share: the record each
// control knows itself by, running a bound handler, and applying the design's place, font and colours.
#include <QPalette>
#include <QWidget>
#include <functional>
#include <memory>

#include "platform/component.h"
#include "platform/controls.h"
#include "platform/qt/component_record.h"

namespace platform::detail {

// The dynamic property that holds a component's tag text.
inline constexpr const char* kTagProperty = "tag";

// What every control knows about itself: the record its design made, so that a search by tag hands back that
// same component.
class ControlSelf {
  public:
    virtual ~ControlSelf() = default;
    std::weak_ptr<ComponentRecord> self;
};

// Runs a copy of the bound handler, so that a handler that binds another one in its place runs to its end.
void RunHandler(const std::function<void()>& handler);

template <class W>
W* ControlOf(const Component& component) {
    return dynamic_cast<W*>(WidgetOf(component));
}

void ApplyFont(QWidget& widget, const FontDesign& design);
void ApplyPlace(QWidget& widget, const Rect& place, bool visible);
void FillWhite(QWidget& widget, QPalette::ColorRole role = QPalette::Window);

// Adds a control made by `make` in design order and lets the widget know its record.
std::shared_ptr<ComponentRecord> AddControl(const Component& container,
                                            std::function<QWidget*(QWidget* parent)> make);

}  // namespace platform::detail
