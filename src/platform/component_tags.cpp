// Tags of components, and finding a window's component by its tag.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVariant>
#include <algorithm>
#include <climits>
#include <vector>

#include "platform/controls.h"
#include "platform/qt/group_box_widget.h"

namespace platform {
namespace {

using namespace detail;

// The components of a container, front to back. Qt keeps the children in stacking order, back to front, and a
// component added later lies behind the ones before it, so this is the design order. Group boxes are entered.
void CollectInFormOrder(const QWidget& container, std::vector<QWidget*>& components) {
    const QObjectList& children = container.children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* widget = qobject_cast<QWidget*>(*it);
        if (!widget || widget->isWindow()) continue;
        components.push_back(widget);
        if (dynamic_cast<GroupBoxWidget*>(widget)) CollectInFormOrder(*widget, components);
    }
}

ComponentKind KindOf(QWidget* widget) {
    if (dynamic_cast<QCheckBox*>(widget)) return ComponentKind::CheckBox;
    if (dynamic_cast<QPushButton*>(widget)) return ComponentKind::Button;
    if (dynamic_cast<QComboBox*>(widget)) return ComponentKind::ComboBox;
    if (dynamic_cast<QGroupBox*>(widget)) return ComponentKind::GroupBox;
    if (dynamic_cast<QProgressBar*>(widget)) return ComponentKind::ProgressBar;
    if (dynamic_cast<QLabel*>(widget)) return ComponentKind::Label;
    return ComponentKind::Other;
}

// The handle of a component found on the window: the one its design made when it is still held, otherwise a
// new handle on the same widget.
Component HandleOf(QWidget* widget, const Window& window) {
    if (auto* control = dynamic_cast<ControlSelf*>(widget)) {
        if (auto record = control->self.lock()) return Component(std::move(record));
    }
    auto record = std::make_shared<ComponentRecord>();
    record->widget = widget;
    record->life = window.record()->life;
    return Component(std::move(record));
}

Text TagOf(const QWidget& widget) {
    return FromQString(widget.property(kTagProperty).toString());
}

}  // namespace

Text GetComponentTag(const Component& component) {
    QWidget* w = WidgetOf(component);
    return w ? TagOf(*w) : Text();
}

int TagToInteger(const Text& tag) {
    std::size_t i = 0;
    const auto isBlank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (i < tag.size() && isBlank(tag[i])) ++i;
    bool negative = false;
    if (i < tag.size() && (tag[i] == '+' || tag[i] == '-')) {
        negative = tag[i] == '-';
        ++i;
    }
    // Held just past int's range while the digits run on, so long tags cannot overflow.
    constexpr long long kLimit = static_cast<long long>(INT_MAX) + 1;
    long long value = 0;
    for (; i < tag.size() && tag[i] >= '0' && tag[i] <= '9'; ++i) {
        value = std::min(kLimit, value * 10 + (tag[i] - '0'));
    }
    if (negative) return static_cast<int>(std::max(-value, static_cast<long long>(INT_MIN)));
    return static_cast<int>(std::min(value, static_cast<long long>(INT_MAX)));
}

FoundComponent FindComponentByTag(const Window& window, int n) {
    QWidget* form = WidgetOf(window);
    if (!form) return {};
    std::vector<QWidget*> components;
    CollectInFormOrder(*form, components);
    for (QWidget* widget : components) {
        if (TagToInteger(TagOf(*widget)) == n) return {HandleOf(widget, window), KindOf(widget)};
    }
    return {};
}

}  // namespace platform
