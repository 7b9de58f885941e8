/*
 * Holds the ten transition effects in a table keyed by letter, and runs the player variant named
 * by a one-letter text.
 */
#include "effects/effect_registry.h"

#include "effects/axis_turn.h"
#include "effects/blinds.h"
#include "effects/bounce.h"
#include "effects/curtains.h"
#include "effects/dissolve.h"
#include "effects/spin_zoom.h"
#include "effects/throw_in.h"

namespace effects {

const std::array<EffectEntry, 10>& Effects() {
    // Built once, on the first call; the rows are searched in this letter order, not in tag order.
    static const std::array<EffectEntry, 10> table{{
        {'a', "选择框百叶窗2", 10, PlayEffectBlindsHorizontal, PreviewEffectBlindsHorizontal},
        {'b', "选择框百叶窗1", 1, PlayEffectBlindsVertical, PreviewEffectBlindsVertical},
        {'c', "选择框自旋", 2, PlayEffectSpinZoomCentre, PreviewEffectSpinZoomCentre},
        {'d', "选择框对角拉幕", 9, PlayEffectDiagonalCurtain, PreviewEffectDiagonalCurtain},
        {'e', "选择框旋转", 3, PlayEffectSpinZoomCorner, PreviewEffectSpinZoomCorner},
        {'f', "选择框开合", 4, PlayEffectSplitOpen, PreviewEffectSplitOpen},
        {'g', "选择框投击", 8, PlayEffectThrowIn, PreviewEffectThrowIn},
        {'h', "选择框溶解", 6, PlayEffectDissolve, PreviewEffectDissolve},
        {'i', "选择框弹跳", 7, PlayEffectBounce, PreviewEffectBounce},
        {'j', "选择框中轴旋转", 5, PlayEffectAxisTurn, PreviewEffectAxisTurn},
    }};
    return table;
}

}  // namespace effects

void RunPlayerEffect(const platform::Text& letter) {
    // An empty or longer text matches no letter, so nothing runs.
    if (letter.size() != 1) return;
    for (const auto& effect : effects::Effects()) {
        // The first row with this letter wins; an unknown letter leaves the loop and runs nothing.
        if (effect.letter == letter[0]) {
            effect.play();
            return;
        }
    }
}
