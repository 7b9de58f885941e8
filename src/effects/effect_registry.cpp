#include "effects/effect_registry.h"

namespace effects {

const std::array<EffectEntry, 10>& Effects() {
    static const std::array<EffectEntry, 10> table{{
        {'a', "选择框百叶窗2", 10, nullptr, nullptr},
        {'b', "选择框百叶窗1", 1, nullptr, nullptr},
        {'c', "选择框自旋", 2, nullptr, nullptr},
        {'d', "选择框对角拉幕", 9, nullptr, nullptr},
        {'e', "选择框旋转", 3, nullptr, nullptr},
        {'f', "选择框开合", 4, nullptr, nullptr},
        {'g', "选择框投击", 8, nullptr, nullptr},
        {'h', "选择框溶解", 6, nullptr, nullptr},
        {'i', "选择框弹跳", 7, nullptr, nullptr},
        {'j', "选择框中轴旋转", 5, nullptr, nullptr},
    }};
    return table;
}

}  // namespace effects

void RunPlayerEffect(const platform::Text& letter) {
    if (letter.size() != 1) return;
    for (const auto& effect : effects::Effects()) {
        if (effect.letter == letter[0]) {
            if (effect.play) effect.play();
            return;
        }
    }
}
