// The caption buttons of each window as window managers read them (_MOTIF_WM_HINTS, which the program
// writes, and _NET_WM_ALLOWED_ACTIONS, which the window manager writes): the player offers close, minimise
// and maximise; the maker and the message boxes only close. A window manager that offers minimise all the
// same (openbox does, whatever the hints say) does not get to leave the modal maker or a message box
// minimised.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "e2e/maker_steps.h"
#include "e2e/program_under_test.h"
#include "e2e/x_driver.h"

namespace e2e {
namespace {

// _MOTIF_WM_HINTS holds flags, functions, decorations.
constexpr long kFunctionMinimise = 1 << 3, kFunctionMaximise = 1 << 4, kFunctionClose = 1 << 5;
constexpr long kDecorationMinimise = 1 << 5, kDecorationMaximise = 1 << 6;

struct Buttons {
    bool minimise;
    bool maximise;
};

bool Has(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// Checks the hints the window carries and what the window manager offers for them.
void ExpectButtons(XDriver& x, WindowId window, Buttons buttons) {
    const std::vector<long> hints = x.numbers(window, "_MOTIF_WM_HINTS");
    ASSERT_GE(hints.size(), 3U) << "no _MOTIF_WM_HINTS";
    EXPECT_TRUE(hints[1] & kFunctionClose);
    EXPECT_EQ((hints[1] & kFunctionMinimise) != 0, buttons.minimise);
    EXPECT_EQ((hints[1] & kFunctionMaximise) != 0, buttons.maximise);
    EXPECT_EQ((hints[2] & kDecorationMinimise) != 0, buttons.minimise);
    EXPECT_EQ((hints[2] & kDecorationMaximise) != 0, buttons.maximise);
    if (XDriver::windowManager() == "none") return;
    std::vector<std::string> actions;
    ASSERT_TRUE(XDriver::waitUntil(
        [&] {
            actions = x.atoms(window, "_NET_WM_ALLOWED_ACTIONS");
            return !actions.empty();
        },
        5s))
        << "the window manager offers nothing";
    EXPECT_TRUE(Has(actions, "_NET_WM_ACTION_CLOSE"));
    EXPECT_EQ(Has(actions, "_NET_WM_ACTION_MAXIMIZE_HORZ"), buttons.maximise);
    EXPECT_EQ(Has(actions, "_NET_WM_ACTION_MAXIMIZE_VERT"), buttons.maximise);
    // openbox keeps the minimise button of every window; the others follow the hints.
    if (XDriver::windowManager() != "openbox") {
        EXPECT_EQ(Has(actions, "_NET_WM_ACTION_MINIMIZE"), buttons.minimise);
    }
}

// A window without a minimise button that the window manager is asked to minimise is on the screen again
// within a moment.
void ExpectMinimisingUndone(XDriver& x, WindowId window, const std::string& caption) {
    if (XDriver::windowManager() == "none") return;
    x.requestMinimising(window);
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(XDriver::waitUntil([&] { return !x.minimised(window) && x.countWindows(caption) == 1; }, 5s))
        << caption << " stays minimised";
    EXPECT_TRUE(XDriver::waitUntil([&] { return x.focusedCaption() == caption; }, 5s))
        << caption << " did not get the keyboard back";
}

TEST(CaptionButtons, PlayerMakerAndMessageBoxOfferTheirDesignsButtons) {
    ProgramUnderTest program;
    program.start();
    XDriver x;
    const auto player = x.waitForWindow("播放相册");
    ASSERT_TRUE(player) << program.log();
    {
        SCOPED_TRACE("player");
        ExpectButtons(x, *player, {.minimise = true, .maximise = true});
    }

    const auto maker = OpenMaker(x, *player);
    ASSERT_TRUE(maker) << "no maker";
    {
        SCOPED_TRACE("maker");
        ExpectButtons(x, *maker, {.minimise = false, .maximise = false});
        ExpectMinimisingUndone(x, *maker, "制作相册");
    }

    // 开始制作 without a folder: the error message.
    x.clickIn(*maker, kMakeButton);
    const auto message = x.waitForWindow("错误！");
    ASSERT_TRUE(message) << "no message";
    {
        SCOPED_TRACE("message box");
        ExpectButtons(x, *message, {.minimise = false, .maximise = false});
        ExpectMinimisingUndone(x, *message, "错误！");
    }
    ASSERT_TRUE(XDriver::waitUntil([&] { return x.focusedCaption() == "错误！"; }, 5s));
    x.press("Return");
    ASSERT_TRUE(x.waitForWindowGone("错误！"));

    CloseMakerAndProgramWithEscape(x, program);
}

}  // namespace
}  // namespace e2e
