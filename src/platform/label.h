#pragma once
// Labels: one line of text on a background, no border.
#include <cstdint>

#include "platform/component.h"
#include "platform/text.h"

namespace platform {

struct FontDesign {
    int pixelHeight = 0;  // 0: the platform's default size
    bool bold = false;
};

struct LabelDesign {
    Rect place;
    bool visible = true;
    Text caption;
    std::uint32_t textColour = 0x000000;        // 0xBBGGRR
    std::uint32_t backgroundColour = 0xFFFFFF;  // 0xBBGGRR
    FontDesign font;
    bool handCursor = false;
};

Label CreateLabel(const Component& container, const LabelDesign& design);
void SetLabelCaption(const Label& label, const Text& caption);
Text GetLabelCaption(const Label& label);

}  // namespace platform
