/*
 * Computes the progress bar's percentage and cycles the working text's dots by the collected count
 * modulo three.
 */
#include "maker/album_progress.h"

#include <algorithm>
#include <cmath>

#include "platform/numbers.h"

using namespace platform;

int ProgressPercent(int collected, int counted) {
    if (collected <= 0) return 0;
    const double whole = std::max(counted, collected);
    const double percent = (collected / whole) * 100.0;
    return static_cast<int>(std::trunc(percent));
}

Text ProgressWorkingText(int collected) {
    const double remainder = Modulo(collected, 3);
    // For example, 4 files leave remainder 1 and show three dots, 5 leave 2 and show two, and 6
    // leave 0 and show one.
    if (std::abs(remainder - 1.0) <= 1e-7) return "正在生成文件，请稍等 ...";
    if (std::abs(remainder - 2.0) <= 1e-7) return "正在生成文件，请稍等 ..";
    return "正在生成文件，请稍等 .";
}
