#pragma once
// The maker's choice of effects: the ten effect check boxes, each of which previews its effect on the maker's
// stage when it becomes checked and then records the effect's letter, and "全选", which checks or clears all
// ten without previews.
#include "maker/maker_window.h"

// Binds the effect check box of every row of the effect table to the effect handler of that row.
void BindEffectBoxes(const MakerWindow& maker);

// 选择框全选 was clicked: every effect box takes its state, without click events and so without previews, and
// the effect letters become all ten letters in alphabetical order, or none.
void OnSelectAllClicked();
