// Drop-down list combo boxes: the user picks an item of the list; items stay in the order they were added.
#include <QComboBox>
#include <algorithm>
#include <climits>

#include "platform/controls.h"
#include "platform/qt/control_support.h"

namespace platform {
namespace {

using namespace detail;

class ComboBoxWidget : public QComboBox, public ControlSelf {
  public:
    explicit ComboBoxWidget(QWidget* parent) : QComboBox(parent) {
        // activated comes only from a pick by the user, never from setCurrentIndex.
        QObject::connect(this, &QComboBox::activated, this, [this] { RunHandler(onItemSelected); });
    }
    std::function<void()> onItemSelected;
};

}  // namespace

ComboBox CreateComboBox(const Component& container, const ComboBoxDesign& design) {
    auto make = [design](QWidget* parent) -> QWidget* {
        auto combo = std::make_unique<ComboBoxWidget>(parent);
        combo->setEditable(false);
        combo->setInsertPolicy(QComboBox::InsertAtBottom);
        FillWhite(*combo, QPalette::Base);
        FillWhite(*combo, QPalette::Button);
        ApplyPlace(*combo, design.place, design.visible);
        return GiveToParent(std::move(combo));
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

}  // namespace platform
