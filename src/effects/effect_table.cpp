/*
 * Describes the ten effects in one table. Each row joins a letter, the maker's check box (its
 * caption, name, place in the group box and tag) and the player and preview routines.
 * AllEffectLetters and EffectForLetter both read this table, so the row order fixes the order of
 * the letters, and the letter is the only key.
 */
#include "effects/effect_table.h"

#include "effects/axis_turn.h"
#include "effects/blinds.h"
#include "effects/bounce.h"
#include "effects/curtains.h"
#include "effects/dissolve.h"
#include "effects/spin_zoom.h"
#include "effects/throw_in.h"

namespace effects {

// Built once, on the first call; rows follow the letters, while places and tags follow the check
// boxes' layout.
const std::array<EffectEntry, kEffectCount>& Effects() {
    // clang-format off
    static const std::array<EffectEntry, kEffectCount> table{{
        //    check box: caption, name,             place in the group box, tag
        {'a', {"百叶窗2",  "选择框百叶窗2",   {15, 47, 72, 24},   10}, PlayEffectBlindsHorizontal, PreviewEffectBlindsHorizontal},
        {'b', {"百叶窗1",  "选择框百叶窗1",   {15, 15, 72, 24},   1},  PlayEffectBlindsVertical,   PreviewEffectBlindsVertical},
        {'c', {"自旋",     "选择框自旋",      {89, 15, 72, 24},   2},  PlayEffectSpinZoomCentre,   PreviewEffectSpinZoomCentre},
        {'d', {"对角拉幕", "选择框对角拉幕",  {312, 47, 72, 24},  9},  PlayEffectDiagonalCurtain,  PreviewEffectDiagonalCurtain},
        {'e', {"旋转",     "选择框旋转",      {163, 15, 72, 24},  3},  PlayEffectSpinZoomCorner,   PreviewEffectSpinZoomCorner},
        {'f', {"开合",     "选择框开合",      {237, 15, 72, 24},  4},  PlayEffectSplitOpen,        PreviewEffectSplitOpen},
        {'g', {"投击",     "选择框投击",      {237, 47, 72, 24},  8},  PlayEffectThrowIn,          PreviewEffectThrowIn},
        {'h', {"溶解",     "选择框溶解",      {89, 47, 72, 24},   6},  PlayEffectDissolve,         PreviewEffectDissolve},
        {'i', {"弹跳",     "选择框弹跳",      {163, 47, 72, 24},  7},  PlayEffectBounce,           PreviewEffectBounce},
        {'j', {"中轴旋转", "选择框中轴旋转",  {312, 15, 72, 24},  5},  PlayEffectAxisTurn,         PreviewEffectAxisTurn},
    }};
    // clang-format on
    return table;
}

platform::Text AllEffectLetters() {
    platform::Text letters;
    // One letter per row in row order, here "abcdefghij".
    for (const EffectEntry& effect : Effects()) letters += effect.letter;
    return letters;
}

const EffectEntry* EffectForLetter(const platform::Text& letter) {
    // A text of other than one character names no effect.
    if (letter.size() != 1) return nullptr;
    for (const EffectEntry& effect : Effects()) {
        if (effect.letter == letter[0]) return &effect;
    }
    // No row has this letter; the caller gets null, not a default effect.
    return nullptr;
}

}  // namespace effects
