#include "maker/effect_selection.h"

#include "app/program_state.h"
#include "effects/effect_registry.h"
#include "platform/controls.h"
#include "platform/text.h"

using namespace platform;

namespace {

const Text kAllLetters = "abcdefghij";

// The effect check box with the tag, or a box that does not exist when the form holds none.
CheckBox EffectBoxWithTag(const Window& window, int tag) {
    const FoundComponent found = FindComponentByTag(window, tag);
    if (found.kind != ComponentKind::CheckBox) return CheckBox();
    return CheckBox(found.component.record());
}

// The effect letters without any occurrence of the letter (compared byte for byte).
Text WithoutLetter(const Text& letters, const Text& letter) {
    return ReplaceSubtext(letters, letter, Text(), 1, -1, true);
}

// The handler of every effect check box. The box's state is read once, before the preview: a checked box
// first shows its effect on the maker's stage and records its letter only when the preview has ended, at the
// end of the letters; an unchecked box only removes its letter.
void OnEffectBoxClicked(const CheckBox& box, const effects::EffectEntry& effect) {
    const Text letter(1, effect.letter);
    if (IsCheckBoxChecked(box)) {
        effect.preview();
        State().effectLetters = WithoutLetter(State().effectLetters, letter) + letter;
    } else {
        State().effectLetters = WithoutLetter(State().effectLetters, letter);
    }
}

}  // namespace

void BindEffectBoxes(const MakerWindow& maker) {
    for (const effects::EffectEntry& effect : effects::Effects()) {
        const CheckBox box = EffectBoxWithTag(maker.window, effect.tag);
        if (!box.Exists()) continue;
        OnCheckBoxClicked(box, [box, &effect] { OnEffectBoxClicked(box, effect); });
    }
}

void OnSelectAllClicked() {
    const MakerWindow& maker = Maker();
    const bool checked = IsCheckBoxChecked(maker.selectAll);
    // In tag order; setting a box from here raises no click event, so no preview runs.
    for (int tag = 1; tag <= 10; ++tag) {
        const CheckBox box = EffectBoxWithTag(maker.window, tag);
        if (box.Exists()) SetCheckBoxChecked(box, checked);
    }
    State().effectLetters = checked ? kAllLetters : Text();
}
