#pragma once
// The ten transition effects, one row each in design order: the letter that names it in the effect letters,
// the maker's check box that selects it, and its two variants (the player's, run by the slide timer on the
// player's stage, and the maker's preview, run on the maker's stage).
#include <array>
#include <string_view>

#include "effects/stage.h"
#include "platform/component.h"
#include "platform/text.h"

namespace effects {

using EffectRoutine = void (*)(const Stage& stage);

// The maker's check box of an effect, in the effect group box.
struct EffectCheckBox {
    std::string_view caption;
    std::string_view name;
    platform::Rect place;  // in the group box
    int tag;
};

struct EffectEntry {
    char letter;
    EffectCheckBox checkBox;
    EffectRoutine play;
    EffectRoutine preview;
};

inline constexpr std::size_t kEffectCount = 10;

const std::array<EffectEntry, kEffectCount>& Effects();

// Every effect's letter in design order ("abcdefghij").
platform::Text AllEffectLetters();

// The row whose letter is the one-letter text, compared byte for byte; none for any other text.
const EffectEntry* EffectForLetter(const platform::Text& letter);

}  // namespace effects
