// The maker's road under a window manager (openbox), which frames, stacks and focuses the windows as a
// desktop does: the folder browser opens in front of the maker and takes the keyboard, the player takes no
// input while the maker is shown, previews, progress and messages reach the screen.
#include <gtest/gtest.h>

#include <algorithm>

#include "e2e/maker_steps.h"
#include "e2e/program_under_test.h"
#include "e2e/screen_checks.h"
#include "e2e/x_driver.h"
#include "support/pictures.h"

namespace e2e {
namespace {

// Whether the first window's frame lies above the second one's in the stack.
bool Above(XDriver& x, WindowId upper, WindowId lower) {
    const std::vector<WindowId> stack = x.stackingOrder();
    const auto a = std::find(stack.begin(), stack.end(), x.topLevelOf(upper));
    const auto b = std::find(stack.begin(), stack.end(), x.topLevelOf(lower));
    return a != stack.end() && b != stack.end() && a > b;
}

TEST(WindowManager, MakerRoadUnderAWindowManager) {
    ProgramUnderTest program;
    TempFolder pictures;
    pictures.write("photo.PNG", MakePicture(300, 200, QColor(200, 90, 160)));
    program.start();
    XDriver x;
    const auto player = x.waitForWindow("播放相册");
    ASSERT_TRUE(player) << program.log();
    ASSERT_TRUE(XDriver::waitUntil([&] { return x.outerGeometry(*player).size() == QSize(660, 470); }, 5s))
        << "the framed window is not of its design size";
    const auto maker = OpenMaker(x, *player);
    ASSERT_TRUE(maker) << "no maker after 重新制作";
    EXPECT_TRUE(XDriver::waitUntil([&] { return Above(x, *maker, *player); }, 5s));

    ExpectRightClickOpensNoMenu(x, *player);
    EXPECT_TRUE(XDriver::waitUntil([&] { return Above(x, *maker, *player); }, 5s))
        << "the maker stays behind the player it disables";

    // The browser opens in front of the maker with the keyboard, and takes the folder typed into it.
    x.clickIn(*maker, kBrowseButton);
    const auto browser = x.waitForWindow("请选择目录");
    ASSERT_TRUE(browser) << "no folder browser";
    EXPECT_TRUE(XDriver::waitUntil([&] { return Above(x, *browser, *maker); }, 5s))
        << "the browser is behind";
    ASSERT_TRUE(XDriver::waitUntil([&] { return x.focusedCaption() == "请选择目录"; }, 5s))
        << "the browser has no keyboard";
    x.typeText(pictures.path());
    x.press("Return");
    ASSERT_TRUE(x.waitForWindowGone("请选择目录")) << "the browser took no folder";

    // A message is readable: no effect is chosen yet.
    x.clickIn(*maker, kMakeButton);
    const auto message = x.waitForWindow("错误！");
    ASSERT_TRUE(message) << "no message";
    EXPECT_TRUE(XDriver::waitUntil(
        [&] {
            const QImage shown = x.capture(*message);
            return GreyMean(shown) > 0.5 && GreySpread(shown) > 0.05;
        },
        5s))
        << "the message is not readable";
    ASSERT_TRUE(XDriver::waitUntil([&] { return x.focusedCaption() == "错误！"; }, 5s));
    x.press("Return");
    ASSERT_TRUE(x.waitForWindowGone("错误！"));

    // A preview reaches the screen; the progress group covers the canvas while the album is made.
    EXPECT_GE(CheckEffectWatchingCanvas(x, *maker, kEffectBoxes[2]), 3)
        << "自旋's preview never reached the screen";
    x.clickIn(*maker, kMakeButton);
    EXPECT_TRUE(
        XDriver::waitUntil([&] { return ShareOf(x.capture(*maker, kMakerCanvas), Qt::white, 4) > 0.8; }, 5s))
        << "the progress group was not painted";
    const std::string saveCaption = WaitForDialogOver(x, "制作相册");
    ASSERT_FALSE(saveCaption.empty()) << "no save dialog";
    x.press("Escape");
    ASSERT_TRUE(x.waitForWindowGone(saveCaption));

    CloseMakerAndProgramWithEscape(x, program);
}

}  // namespace
}  // namespace e2e
