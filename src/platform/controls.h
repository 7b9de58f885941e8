#pragma once
// The plain controls of a window: buttons, check boxes, drop-down list combo boxes, group boxes and progress
// bars. Each is placed in its container (a window or a group box) in design order: a control lies in front of
// every component added to the same container after it. Places are relative to the container's client area.
#include <functional>

#include "platform/component.h"
#include "platform/label.h"
#include "platform/text.h"

namespace platform {

// Buttons: a caption shown centred; a click event.
struct ButtonDesign {
    Rect place;
    bool visible = true;
    Text caption;
    FontDesign font;
};

Button CreateButton(const Component& container, const ButtonDesign& design);
// The handler runs after the user has clicked the button; a new binding replaces the old one.
void OnButtonClicked(const Button& button, std::function<void()> handler);
// The button shows the new caption at once.
void SetButtonCaption(const Button& button, const Text& caption);
Text GetButtonCaption(const Button& button);

// Check boxes: a caption right of the box, checked or unchecked, and a tag text.
struct CheckBoxDesign {
    Rect place;
    bool visible = true;
    Text caption;
    bool checked = false;
    Text tag;
    FontDesign font;
};

CheckBox CreateCheckBox(const Component& container, const CheckBoxDesign& design);
// The handler runs after the user has toggled the box, so it reads the state the user has just given it.
void OnCheckBoxClicked(const CheckBox& box, std::function<void()> handler);
bool IsCheckBoxChecked(const CheckBox& box);
// Changes the box at once; raises no click event.
void SetCheckBoxChecked(const CheckBox& box, bool checked);
Text GetCheckBoxCaption(const CheckBox& box);

// Tags. A component's tag is a text of its design; only check boxes carry one here, every other component has
// the empty tag.
Text GetComponentTag(const Component& component);
// A tag read as a decimal integer: leading white space and a sign are allowed, the digits run to the first
// other character, and a tag without digits (the empty tag among them) reads as 0. Values beyond the range of
// int are held at its limits.
int TagToInteger(const Text& tag);

enum class ComponentKind { None, Label, Button, CheckBox, ComboBox, GroupBox, ProgressBar, Other };

struct FoundComponent {
    Component component;  // does not exist when nothing matched
    ComponentKind kind = ComponentKind::None;
};

// The first component of the window, in form order (design order, a group box before the components in it),
// whose tag read as an integer equals n.
FoundComponent FindComponentByTag(const Window& window, int n);

// Drop-down list combo boxes: the user can only pick an item of the list, not type; items stay in the order
// they were added.
struct ComboBoxDesign {
    Rect place;
    bool visible = true;
};

ComboBox CreateComboBox(const Component& container, const ComboBoxDesign& design);
// Appends the item at the end of the list and gives its 0-based index, -1 when it cannot be added. The
// current item does not change.
int AddComboItem(const ComboBox& combo, const Text& text);
// The item's text; the empty text when the index is outside the list (-1 among them).
Text GetComboItemText(const ComboBox& combo, int index);
int GetComboItemCount(const ComboBox& combo);
// The 0-based index of the selected item, -1 when none.
int GetComboCurrent(const ComboBox& combo);
// Selects the item: an index past the last item selects the last one, an index below 0 selects none (so 0 on
// an empty list selects none). Raises no selection event.
void SetComboCurrent(const ComboBox& combo, int index);
// The handler runs when the user picks an item of the list (also the one already selected).
void OnComboItemSelected(const ComboBox& combo, std::function<void()> handler);

// Group boxes: no caption; their whole area painted in white; a container for components placed relative to
// its top-left corner. Hiding a group box hides everything in it.
struct GroupBoxDesign {
    Rect place;
    bool visible = true;
};

GroupBox CreateGroupBox(const Component& container, const GroupBoxDesign& design);

// Progress bars: range 0 to 100.
struct ProgressBarDesign {
    Rect place;
    bool visible = true;
    int position = 0;
};

ProgressBar CreateProgressBar(const Component& container, const ProgressBarDesign& design);
// The bar shows the position at its next painting; a position outside 0 to 100 is held at the nearer end.
void SetProgressPosition(const ProgressBar& bar, int position);
// The position written last (as held in the range).
int GetProgressPosition(const ProgressBar& bar);

}  // namespace platform
