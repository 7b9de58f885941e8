#pragma once
#include <QColor>
#include <cstdint>

namespace platform::detail {

// Colours of the designs are written 0xBBGGRR.
inline QColor FromBgr(std::uint32_t bgr) {
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}

}  // namespace platform::detail
