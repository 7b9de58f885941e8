#pragma once
// The ten transition effects, one row each: the letter that names it in the effect letters, the maker's check
// box and its tag, and its two variants (the player's, run by the slide timer, and the maker's preview).
#include <array>
#include <string_view>

#include "platform/text.h"

namespace effects {

using EffectRoutine = void (*)();

struct EffectEntry {
    char letter;
    std::string_view checkBoxName;
    int tag;
    EffectRoutine play;
    EffectRoutine preview;
};

const std::array<EffectEntry, 10>& Effects();

}  // namespace effects

// Runs the player variant of the effect named by a one-letter text; any other text runs none.
void RunPlayerEffect(const platform::Text& letter);
