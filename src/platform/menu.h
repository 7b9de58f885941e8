#pragma once
// Menus. A hidden menu registers no keys; its items are offered as a popup at the mouse position.
#include <functional>
#include <memory>

#include "platform/component.h"
#include "platform/text.h"

namespace platform {

namespace detail {
struct MenuRecord;
struct MenuItemRecord;
}  // namespace detail

class Menu {
  public:
    Menu() = default;
    explicit Menu(std::shared_ptr<detail::MenuRecord> record) : record_(std::move(record)) {}
    const std::shared_ptr<detail::MenuRecord>& record() const { return record_; }

  private:
    std::shared_ptr<detail::MenuRecord> record_;
};

class MenuItem {
  public:
    MenuItem() = default;
    explicit MenuItem(std::shared_ptr<detail::MenuItemRecord> record) : record_(std::move(record)) {}
    const std::shared_ptr<detail::MenuItemRecord>& record() const { return record_; }

  private:
    std::shared_ptr<detail::MenuItemRecord> record_;
};

struct MenuItemDesign {
    Text caption;
    Text shortcutName;  // shown right of the caption; no key is registered
    bool disabled = false;
    bool checked = false;
};

Menu CreateHiddenMenu(const Window& window, const Text& caption);
// The handler runs when the item is chosen, after the popup has closed and its opener has returned.
MenuItem AddMenuItem(const Menu& menu, const MenuItemDesign& design, std::function<void()> handler);

void SetMenuItemDisabled(const MenuItem& item, bool disabled);
bool IsMenuItemDisabled(const MenuItem& item);
void SetMenuItemChecked(const MenuItem& item, bool checked);
bool IsMenuItemChecked(const MenuItem& item);

// Opens the menu's items as a popup with its top-left corner 3 pixels right of and below the mouse pointer.
// Returns at once.
void ShowPopupMenu(const Menu& menu);

}  // namespace platform
