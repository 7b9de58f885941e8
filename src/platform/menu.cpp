#include "platform/menu.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

#include "platform/qt/component_record.h"
#include "platform/qt/pointer.h"

namespace platform {
namespace detail {

struct MenuRecord {
    QPointer<QMenu> menu;
};

struct MenuItemRecord {
    QPointer<QAction> action;
    // The program's record of the check mark; choosing an item never toggles it by itself.
    bool checked = false;
};

}  // namespace detail

namespace {

// Only a checked item shows a mark; an unchecked one shows no empty box either. An action that is not
// checkable also keeps Qt from toggling it when it is chosen.
void ShowCheckMark(QAction& action, bool checked) {
    action.setCheckable(checked);
    action.setChecked(checked);
}

}  // namespace

Menu CreateHiddenMenu(const Window& window, const Text& caption) {
    auto record = std::make_shared<detail::MenuRecord>();
    if (QWidget* form = detail::WidgetOf(window)) {
        record->menu = detail::GiveToParent(std::make_unique<QMenu>(detail::ToQString(caption), form));
    }
    return Menu(record);
}

MenuItem AddMenuItem(const Menu& menu, const MenuItemDesign& design, std::function<void()> handler) {
    auto record = std::make_shared<detail::MenuItemRecord>();
    if (!menu.record() || !menu.record()->menu) return MenuItem(record);
    // The text after the tab is shown as the shortcut's name; no key sequence is registered.
    QString text = detail::ToQString(design.caption);
    if (!design.shortcutName.empty()) text += '\t' + detail::ToQString(design.shortcutName);
    QAction* action = menu.record()->menu->addAction(text);
    action->setCheckable(design.checked);
    action->setChecked(design.checked);
    action->setEnabled(!design.disabled);
    record->action = action;
    record->checked = design.checked;
    std::weak_ptr<detail::MenuItemRecord> weak = record;
    QObject::connect(action, &QAction::triggered, action, [weak, handler = std::move(handler)] {
        if (auto item = weak.lock(); item && item->action) ShowCheckMark(*item->action, item->checked);
        if (handler) handler();
    });
    return MenuItem(record);
}

void SetMenuItemDisabled(const MenuItem& item, bool disabled) {
    if (item.record() && item.record()->action) item.record()->action->setEnabled(!disabled);
}

bool IsMenuItemDisabled(const MenuItem& item) {
    return !item.record() || !item.record()->action || !item.record()->action->isEnabled();
}

void SetMenuItemChecked(const MenuItem& item, bool checked) {
    if (!item.record()) return;
    item.record()->checked = checked;
    if (item.record()->action) ShowCheckMark(*item.record()->action, checked);
}

bool IsMenuItemChecked(const MenuItem& item) {
    return item.record() && item.record()->checked;
}

void ShowPopupMenu(const Menu& menu) {
    if (!menu.record() || !menu.record()->menu) return;
    menu.record()->menu->popup(detail::PointerPosition() + QPoint(3, 3));
}

}  // namespace platform
