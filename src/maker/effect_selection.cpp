#include "maker/effect_selection.h"

#include "effects/effect_table.h"
#include "maker/maker_state.h"
#include "maker/preview_stage.h"
#include "platform/controls.h"
#include "platform/text.h"

using namespace platform;

namespace {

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
        effect.preview(PreviewStage());
        MakerChoices().effectLetters = WithoutLetter(MakerChoices().effectLetters, letter) + letter;
    } else {
        MakerChoices().effectLetters = WithoutLetter(MakerChoices().effectLetters, letter);
    }
}

}  // namespace

void BindEffectBoxes(const MakerWindow& maker) {
    for (std::size_t row = 0; row < effects::kEffectCount; ++row) {
        const CheckBox box = maker.effectBoxes[row];
        const effects::EffectEntry& effect = effects::Effects()[row];
        OnCheckBoxClicked(box, [box, &effect] { OnEffectBoxClicked(box, effect); });
    }
}

void OnSelectAllClicked() {
    const MakerWindow& maker = Maker();
    const bool checked = IsCheckBoxChecked(maker.selectAll);
    // The boxes are found by their tags 1 to 10, in that order. Setting a box from here raises no click
    // event, so no preview runs.
    for (int tag = 1; tag <= static_cast<int>(effects::kEffectCount); ++tag) {
        const FoundComponent found = FindComponentByTag(maker.window, tag);
        if (found.kind == ComponentKind::CheckBox)
            SetCheckBoxChecked(CheckBox(found.component.record()), checked);
    }
    MakerChoices().effectLetters = checked ? effects::AllEffectLetters() : Text();
}
