/*
 * Maps component handles to their Qt widgets and carries out the generic operations on them:
 * placing, sizing, reading the rectangle back, showing, copying and destroying. Every operation
 * first asks WidgetOf, which gives null once the widget is gone or the shared life record says the
 * window closed, so a stale handle does nothing and reads zero. Windows take their own route for
 * geometry and for closing. A copy is rebuilt by calling the template's stored design function
 * again on the template's parent.
 */
#include "platform/component.h"

#include <QTimer>

#include "platform/qt/component_record.h"
#include "platform/qt/form_widget.h"

namespace platform {
namespace detail {

QWidget* WidgetOf(const Component& component) {
    const auto& record = component.record();
    if (!record || !record->widget || (record->life && record->life->closed)) return nullptr;
    return record->widget.data();
}

std::shared_ptr<ComponentRecord> AddComponent(const Component& container,
                                              std::function<QWidget*(QWidget* parent)> makeFromDesign) {
    QWidget* parent = WidgetOf(container);
    if (!parent) return nullptr;
    auto record = std::make_shared<ComponentRecord>();
    record->widget = makeFromDesign(parent);
    // lower() puts each new widget behind the siblings made before it, so the children read back
    // to front come out in design order.
    record->widget->lower();
    // The component shares its container's life record, so closing the window makes it report
    // !Exists() too.
    record->life = container.record()->life;
    record->makeFromDesign = std::move(makeFromDesign);
    return record;
}

}  // namespace detail

using detail::WidgetOf;

bool Component::Exists() const {
    return WidgetOf(*this) != nullptr;
}

void MoveComponent(const Component& component, std::optional<int> left, std::optional<int> top,
                   std::optional<int> width, std::optional<int> height) {
    QWidget* w = WidgetOf(component);
    if (!w) return;
    // -1 counts as omitted, keeping the current size instead of being clamped to 0.
    if (width == -1) width.reset();
    if (height == -1) height.reset();
    if (component.record()->isWindow) {
        detail::MoveWindow(*w, left, top, width, height);
        return;
    }
    const QRect old = w->geometry();
    // Negative sizes clamp to 0: a widget at (10,20,100,30) moved with left 5 and width -5 becomes
    // (5,20,0,30).
    const QRect wanted(left.value_or(old.left()), top.value_or(old.top()),
                       std::max(0, width.value_or(old.width())), std::max(0, height.value_or(old.height())));
    if (wanted != old) w->setGeometry(wanted);
}

int GetLeft(const Component& component) {
    return GetRect(component).left;
}
int GetTop(const Component& component) {
    return GetRect(component).top;
}
int GetWidth(const Component& component) {
    return GetRect(component).width;
}
int GetHeight(const Component& component) {
    return GetRect(component).height;
}

Rect GetRect(const Component& component) {
    QWidget* w = WidgetOf(component);
    if (!w) return {};
    // Windows report their outer frame, the same rectangle MoveComponent takes for them.
    const QRect r = component.record()->isWindow ? detail::OuterGeometry(*w) : w->geometry();
    return {r.left(), r.top(), r.width(), r.height()};
}

void SetVisible(const Component& component, bool visible) {
    if (QWidget* w = WidgetOf(component)) w->setVisible(visible);
}

bool IsVisible(const Component& component) {
    QWidget* w = WidgetOf(component);
    // isHidden reads only the widget's own flag, so a shown component inside a hidden container
    // still reads as visible.
    return w && !w->isHidden();
}

Component CopyComponentOf(const Component& templateComponent) {
    QWidget* original = WidgetOf(templateComponent);
    const auto& source = templateComponent.record();
    // Windows and records without a design function, such as handles made for widgets found by
    // tag, cannot be copied.
    if (!original || source->isWindow || !source->makeFromDesign) return {};
    auto record = std::make_shared<detail::ComponentRecord>();
    record->widget = source->makeFromDesign(original->parentWidget());
    // The copy starts hidden whatever the design's visible flag says.
    record->widget->hide();
    record->widget->stackUnder(original);
    record->life = source->life;
    record->makeFromDesign = source->makeFromDesign;
    return Component(std::move(record));
}

void DestroyComponent(const Component& component) {
    QWidget* w = WidgetOf(component);
    if (!w) return;
    if (component.record()->isWindow) {
        // The window closes once the running handler has returned.
        QTimer::singleShot(0, w, [window = QPointer<QWidget>(w)] {
            if (window) window->close();
        });
        return;
    }
    // Child widgets have no pending work of their own: delete at once, the parent repaints the area.
    std::unique_ptr<QWidget> owned(w);
}

}  // namespace platform
