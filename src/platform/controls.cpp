#include "platform/controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QVariant>
#include <algorithm>
#include <climits>
#include <vector>

#include "platform/qt/colours.h"
#include "platform/qt/component_record.h"

namespace platform {
namespace {

using detail::ComponentRecord;
using detail::FromQString;
using detail::ToQString;

// The dynamic property that holds a component's tag text.
constexpr const char* kTagProperty = "tag";

// What every control of this module knows about itself: the record its design made, so that a search by tag
// hands back that same component.
class ControlSelf {
  public:
    virtual ~ControlSelf() = default;
    std::weak_ptr<ComponentRecord> self;
};

// Runs a copy of the bound handler, so that a handler that binds another one in its place runs to its end.
void RunHandler(const std::function<void()>& handler) {
    if (!handler) return;
    const auto running = handler;
    running();
}

class ButtonWidget : public QPushButton, public ControlSelf {
  public:
    explicit ButtonWidget(QWidget* parent) : QPushButton(parent) {
        QObject::connect(this, &QPushButton::clicked, this, [this] { RunHandler(onClicked); });
    }
    std::function<void()> onClicked;
};

class CheckBoxWidget : public QCheckBox, public ControlSelf {
  public:
    explicit CheckBoxWidget(QWidget* parent) : QCheckBox(parent) {
        // clicked comes only from the user (after the box has taken its new state), never from setChecked.
        QObject::connect(this, &QCheckBox::clicked, this, [this] { RunHandler(onClicked); });
    }
    std::function<void()> onClicked;
};

class ComboBoxWidget : public QComboBox, public ControlSelf {
  public:
    explicit ComboBoxWidget(QWidget* parent) : QComboBox(parent) {
        // activated comes only from a pick by the user, never from setCurrentIndex.
        QObject::connect(this, &QComboBox::activated, this, [this] { RunHandler(onItemSelected); });
    }
    std::function<void()> onItemSelected;
};

// The style's own group box tints its inside; this one paints its whole area in its background colour and
// draws a thin frame on its edge.
class GroupBoxWidget : public QGroupBox, public ControlSelf {
  public:
    explicit GroupBoxWidget(QWidget* parent) : QGroupBox(parent) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Window));
        painter.setPen(QColor(0xD0, 0xD0, 0xD0));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

class ProgressBarWidget : public QProgressBar, public ControlSelf {
  public:
    explicit ProgressBarWidget(QWidget* parent) : QProgressBar(parent) {}
};

template <class W>
W* ControlOf(const Component& component) {
    return dynamic_cast<W*>(detail::WidgetOf(component));
}

void ApplyFont(QWidget& widget, const FontDesign& design) {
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

void FillWhite(QWidget& widget, QPalette::ColorRole role = QPalette::Window) {
    QPalette palette = widget.palette();
    palette.setColor(role, Qt::white);
    widget.setPalette(palette);
}

// Adds a control made by `make` in design order and lets the widget know its record.
std::shared_ptr<ComponentRecord> AddControl(const Component& container,
                                            std::function<QWidget*(QWidget* parent)> make) {
    auto record = detail::AddComponent(container, std::move(make));
    if (record) {
        if (auto* control = dynamic_cast<ControlSelf*>(record->widget.data())) control->self = record;
    }
    return record;
}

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

// Buttons.

Button CreateButton(const Component& container, const ButtonDesign& design) {
    auto make = [design](QWidget* parent) -> QWidget* {
        auto button = std::make_unique<ButtonWidget>(parent);
        button->setText(ToQString(design.caption));
        button->setFocusPolicy(Qt::StrongFocus);
        ApplyFont(*button, design.font);
        ApplyPlace(*button, design.place, design.visible);
        return detail::GiveToParent(std::move(button));
    };
    return Button(AddControl(container, std::move(make)));
}

void OnButtonClicked(const Button& button, std::function<void()> handler) {
    if (auto* w = ControlOf<ButtonWidget>(button)) w->onClicked = std::move(handler);
}

void SetButtonCaption(const Button& button, const Text& caption) {
    if (auto* w = ControlOf<ButtonWidget>(button)) w->setText(ToQString(caption));
}

Text GetButtonCaption(const Button& button) {
    auto* w = ControlOf<ButtonWidget>(button);
    return w ? FromQString(w->text()) : Text();
}

// Check boxes.

CheckBox CreateCheckBox(const Component& container, const CheckBoxDesign& design) {
    auto make = [design](QWidget* parent) -> QWidget* {
        auto box = std::make_unique<CheckBoxWidget>(parent);
        box->setText(ToQString(design.caption));
        box->setChecked(design.checked);
        if (!design.tag.empty()) box->setProperty(kTagProperty, ToQString(design.tag));
        ApplyFont(*box, design.font);
        ApplyPlace(*box, design.place, design.visible);
        return detail::GiveToParent(std::move(box));
    };
    return CheckBox(AddControl(container, std::move(make)));
}

void OnCheckBoxClicked(const CheckBox& box, std::function<void()> handler) {
    if (auto* w = ControlOf<CheckBoxWidget>(box)) w->onClicked = std::move(handler);
}

bool IsCheckBoxChecked(const CheckBox& box) {
    auto* w = ControlOf<CheckBoxWidget>(box);
    return w && w->isChecked();
}

void SetCheckBoxChecked(const CheckBox& box, bool checked) {
    if (auto* w = ControlOf<CheckBoxWidget>(box)) w->setChecked(checked);
}

Text GetCheckBoxCaption(const CheckBox& box) {
    auto* w = ControlOf<CheckBoxWidget>(box);
    return w ? FromQString(w->text()) : Text();
}

// Tags.

Text GetComponentTag(const Component& component) {
    QWidget* w = detail::WidgetOf(component);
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
    QWidget* form = detail::WidgetOf(window);
    if (!form) return {};
    std::vector<QWidget*> components;
    CollectInFormOrder(*form, components);
    for (QWidget* widget : components) {
        if (TagToInteger(TagOf(*widget)) == n) return {HandleOf(widget, window), KindOf(widget)};
    }
    return {};
}

// Combo boxes.

ComboBox CreateComboBox(const Component& container, const ComboBoxDesign& design) {
    auto make = [design](QWidget* parent) -> QWidget* {
        auto combo = std::make_unique<ComboBoxWidget>(parent);
        combo->setEditable(false);
        combo->setInsertPolicy(QComboBox::InsertAtBottom);
        FillWhite(*combo, QPalette::Base);
        FillWhite(*combo, QPalette::Button);
        ApplyPlace(*combo, design.place, design.visible);
        return detail::GiveToParent(std::move(combo));
    };
    return ComboBox(AddControl(container, std::move(make)));
}

int AddComboItem(const ComboBox& combo, const Text& text) {
    auto* w = ControlOf<ComboBoxWidget>(combo);
    if (!w || w->count() == INT_MAX) return -1;
    // Qt selects the first item put into an empty list; the list's selection stays as it was.
    const int before = w->currentIndex();
    w->addItem(ToQString(text));
    if (w->currentIndex() != before) w->setCurrentIndex(before);
    return w->count() - 1;
}

Text GetComboItemText(const ComboBox& combo, int index) {
    auto* w = ControlOf<ComboBoxWidget>(combo);
    if (!w || index < 0 || index >= w->count()) return {};
    return FromQString(w->itemText(index));
}

int GetComboItemCount(const ComboBox& combo) {
    auto* w = ControlOf<ComboBoxWidget>(combo);
    return w ? w->count() : 0;
}

int GetComboCurrent(const ComboBox& combo) {
    auto* w = ControlOf<ComboBoxWidget>(combo);
    return w ? w->currentIndex() : -1;
}

void SetComboCurrent(const ComboBox& combo, int index) {
    auto* w = ControlOf<ComboBoxWidget>(combo);
    if (!w) return;
    w->setCurrentIndex(index < 0 ? -1 : std::min(index, w->count() - 1));
}

void OnComboItemSelected(const ComboBox& combo, std::function<void()> handler) {
    if (auto* w = ControlOf<ComboBoxWidget>(combo)) w->onItemSelected = std::move(handler);
}

// Group boxes.

GroupBox CreateGroupBox(const Component& container, const GroupBoxDesign& design) {
    auto make = [design](QWidget* parent) -> QWidget* {
        auto group = std::make_unique<GroupBoxWidget>(parent);
        group->setTitle(QString());
        FillWhite(*group);
        group->setAutoFillBackground(true);
        ApplyPlace(*group, design.place, design.visible);
        return detail::GiveToParent(std::move(group));
    };
    return GroupBox(AddControl(container, std::move(make)));
}

// Progress bars.

ProgressBar CreateProgressBar(const Component& container, const ProgressBarDesign& design) {
    auto make = [design](QWidget* parent) -> QWidget* {
        auto bar = std::make_unique<ProgressBarWidget>(parent);
        bar->setRange(0, 100);
        bar->setTextVisible(false);
        bar->setValue(std::clamp(design.position, 0, 100));
        ApplyPlace(*bar, design.place, design.visible);
        return detail::GiveToParent(std::move(bar));
    };
    return ProgressBar(AddControl(container, std::move(make)));
}

void SetProgressPosition(const ProgressBar& bar, int position) {
    if (auto* w = ControlOf<ProgressBarWidget>(bar)) w->setValue(std::clamp(position, 0, 100));
}

int GetProgressPosition(const ProgressBar& bar) {
    auto* w = ControlOf<ProgressBarWidget>(bar);
    return w ? w->value() : 0;
}

}  // namespace platform
