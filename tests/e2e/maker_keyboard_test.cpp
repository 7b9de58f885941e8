// The maker worked with the keyboard alone, on a real X server: Tab visits every control once and only the
// controls, each showing that it has the focus (the window itself is no stop); the first control has the
// focus when the window opens; the arrow keys from an effect box keep the focus on a control; Return and
// Space press the focused button.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "e2e/maker_steps.h"
#include "e2e/program_under_test.h"
#include "e2e/screen_checks.h"
#include "e2e/x_driver.h"

namespace e2e {
namespace {

// The controls that take the focus: the music list, 添加, 试听, the ten effect boxes, 开始制作, 浏览, 全选.
constexpr int kFocusStops = 16;
// Their places in the tab order, counted from the music list.
constexpr int kFirstEffectBox = 3;
constexpr int kLastEffectBox = 12;
constexpr int kMakeStop = 13;

// A place in the maker's client area where the pointer lights no control up.
constexpr QPoint kRestingPointer{10, 300};

// Where the focus stands, found by the picture of the window: the stop whose picture it is, or -1.
int StopShown(const std::vector<QImage>& stops, const QImage& now) {
    for (std::size_t i = 0; i < stops.size(); ++i) {
        if (SamePixels(stops[i], now)) return static_cast<int>(i);
    }
    return -1;
}

// The message that a press of 开始制作 gives while no folder is chosen; true when it came and Return closed
// it.
bool NoFolderMessageCame(XDriver& x) {
    if (!x.waitForWindow("错误！", 5s)) return false;
    if (!XDriver::waitUntil([&] { return x.focusedCaption() == "错误！"; }, 5s)) return false;
    x.press("Return");
    return x.waitForWindowGone("错误！");
}

TEST(MakerRoad, KeyboardReachesEveryControlAndOnlyControls) {
    ProgramUnderTest program;
    XDriver x;
    const auto maker = StartWithMakerOpen(program, x);
    ASSERT_TRUE(maker) << "no maker drawn and focused after 重新制作\n" << program.log();
    x.moveTo(x.geometry(*maker).topLeft() + kRestingPointer);

    // The first control has the focus when the window opens and shows it: Tab and back to it changes
    // nothing on the screen.
    const QImage opening = x.captureSettled(*maker);
    x.press("Tab");
    x.press("ISO_Left_Tab");
    std::vector<QImage> stops{x.captureSettled(*maker)};
    EXPECT_TRUE(SamePixels(stops.front(), opening))
        << "the control that has the focus when the window opens is not the first, or does not show it";

    // One round of Tab: every stop looks different from every other (each control shows the focus, and no
    // stop shows none), and the round ends where it began (nothing but the controls is a stop).
    for (int i = 1; i <= kFocusStops; ++i) {
        x.press("Tab");
        stops.push_back(x.captureSettled(*maker));
    }
    EXPECT_TRUE(SamePixels(stops.back(), stops.front()))
        << "one round of Tab does not end on the control it began with";
    stops.pop_back();
    for (int i = 0; i < kFocusStops; ++i) {
        for (int j = i + 1; j < kFocusStops; ++j) {
            EXPECT_FALSE(SamePixels(stops[i], stops[j]))
                << "Tab stops " << i << " and " << j << " look the same: one of them shows no focus";
        }
    }

    // The arrow keys from an effect box leave the focus on a control that shows it.
    struct ArrowRun {
        int from;
        std::vector<const char*> keys;
    };
    const ArrowRun runs[] = {
        {kFirstEffectBox, {"Left", "Left", "Left", "Left", "Left"}},
        {kFirstEffectBox + 4, {"Up", "Up", "Down", "Down", "Down"}},
        {kLastEffectBox, {"Right", "Right", "Right", "Right", "Right"}},
        {kLastEffectBox, {"Down", "Up", "Left", "Right", "Right", "Right", "Right"}},
    };
    int at = 0;
    for (const ArrowRun& run : runs) {
        for (; at != run.from; at = (at + 1) % kFocusStops) x.press("Tab");
        ASSERT_EQ(StopShown(stops, x.captureSettled(*maker)), run.from);
        for (const char* key : run.keys) {
            x.press(key);
            at = StopShown(stops, x.captureSettled(*maker));
            ASSERT_GE(at, 0) << key << " from Tab stop " << run.from
                             << " took the focus to something that does not show it";
        }
    }

    // Return and Space on the focused 开始制作 press it: no folder is chosen yet.
    for (; at != kMakeStop; at = (at + kFocusStops - 1) % kFocusStops) x.press("ISO_Left_Tab");
    ASSERT_EQ(StopShown(stops, x.captureSettled(*maker)), kMakeStop);
    x.press("Return");
    EXPECT_TRUE(NoFolderMessageCame(x)) << "Return on the focused 开始制作 did not press it";
    ASSERT_TRUE(XDriver::waitUntil([&] { return x.focusedCaption() == "制作相册"; }, 5s));
    x.press("space");
    EXPECT_TRUE(NoFolderMessageCame(x)) << "Space on the focused 开始制作 did not press it";

    CloseMakerAndProgramWithEscape(x, program);
}

}  // namespace
}  // namespace e2e
