// The previews on a busy machine: the preview that paints as fast as it can (自旋, without pauses between its
// frames) still shows its frames on the screen, check after check, while every processor is kept busy.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "e2e/maker_steps.h"
#include "e2e/program_under_test.h"
#include "e2e/screen_checks.h"
#include "e2e/x_driver.h"

namespace e2e {
namespace {

// Keeps every processor busy (two spinning threads for each) until it goes out of scope or a minute has
// passed, whichever comes first.
class MachineLoad {
  public:
    MachineLoad() {
        const unsigned count = 2 * std::max(1u, std::thread::hardware_concurrency());
        const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        for (unsigned i = 0; i < count; ++i) {
            threads_.emplace_back([this, end] {
                volatile unsigned long spin = 0;
                while (!stop_ && std::chrono::steady_clock::now() < end) {
                    for (int j = 0; j < 100000; ++j) spin = spin + 1;
                }
            });
        }
    }
    MachineLoad(const MachineLoad&) = delete;
    MachineLoad& operator=(const MachineLoad&) = delete;
    ~MachineLoad() {
        stop_ = true;
        for (std::thread& t : threads_) t.join();
    }

  private:
    std::atomic<bool> stop_ = false;
    std::vector<std::thread> threads_;
};

// The inside of the effect box's mark, where the tick shows (its border shows hover and focus).
QRect MarkArea(const EffectBox& box) {
    return {box.mark.x() - 3, box.mark.y() - 3, 7, 7};
}

// A place in the maker's client area where the pointer lights no control up.
constexpr QPoint kRestingPointer{10, 300};

// The box's mark as it shows with the pointer away from it.
QImage RestingMark(XDriver& x, WindowId maker, const EffectBox& box) {
    x.moveTo(x.geometry(maker).topLeft() + kRestingPointer);
    return x.captureSettled(maker, MarkArea(box));
}

// Checks the box while watching the canvas: the number of different pictures the canvas showed.
int CheckWatchingCanvas(XDriver& x, WindowId maker, const EffectBox& box, const QImage& uncheckedMark) {
    const int shown = CheckEffectWatchingCanvas(x, maker, box);
    EXPECT_FALSE(SamePixels(RestingMark(x, maker, box), uncheckedMark))
        << box.caption << ": the click did not check the box";
    return shown;
}

TEST(MakerRoad, FastestPreviewReachesTheScreenOnABusyMachine) {
    ProgramUnderTest program;
    XDriver x;
    const auto maker = StartWithMakerOpen(program, x);
    ASSERT_TRUE(maker) << "no maker drawn and focused after 重新制作\n" << program.log();

    const EffectBox& spin = kEffectBoxes[2];
    const QImage uncheckedMark = RestingMark(x, *maker, spin);
    {
        const MachineLoad load;
        for (int round = 1; round <= 6; ++round) {
            SCOPED_TRACE("check " + std::to_string(round));
            EXPECT_GE(CheckWatchingCanvas(x, *maker, spin, uncheckedMark), 3)
                << "the preview did not reach the screen";
            // Unchecking runs no preview.
            x.clickIn(*maker, spin.mark);
            EXPECT_TRUE(XDriver::waitUntil(
                [&] { return SamePixels(RestingMark(x, *maker, spin), uncheckedMark); }, 20s))
                << "the click did not uncheck the box";
        }
    }
    CloseMakerAndProgramWithEscape(x, program);
}

}  // namespace
}  // namespace e2e
