// The player window under a real X server, with and without a window manager: full screen and back any number
// of times (by the menu, by double clicks, after 隐藏 and after the maker), the canvas covering the whole
// screen in full screen, the fixed border that maximises, double clicks that each toggle once while effects
// run with music (also when they come quicker than the program switches), and input given while the window
// waits for a window manager.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <thread>

#include "e2e/program_under_test.h"
#include "e2e/screen_checks.h"
#include "e2e/x_driver.h"
#include "support/maker_fixture.h"
#include "support/pictures.h"

namespace e2e {
namespace {

bool UnderAWindowManager() {
    return XDriver::windowManager() != "none";
}

// The window's frame as the window manager reports it (left, right, top, bottom); none without a manager.
bool Framed(XDriver& x, WindowId window) {
    const std::vector<long> extents = x.numbers(window, "_NET_FRAME_EXTENTS");
    return std::any_of(extents.begin(), extents.end(), [](long side) { return side > 0; });
}

// Full screen: the window covers the screen without a frame, and every pixel of it is canvas (white or the
// picture), none of it the window's own grey.
::testing::AssertionResult InFullScreen(XDriver& x, WindowId player) {
    const QRect screen = x.screen();
    if (!XDriver::waitUntil([&] { return x.geometry(player) == screen && x.outerGeometry(player) == screen; },
                            5s)) {
        return ::testing::AssertionFailure()
               << "not full screen: the window lies at " << x.geometry(player).x() << ","
               << x.geometry(player).y() << " " << x.geometry(player).width() << "x"
               << x.geometry(player).height();
    }
    if (Framed(x, player)) return ::testing::AssertionFailure() << "full screen with a frame";
    const QColor grey(0xEF, 0xEF, 0xEF);
    const QRect right(screen.width() - 12, 0, 12, screen.height());
    const QRect bottom(0, screen.height() - 20, screen.width(), 20);
    // The canvas is laid out once the window has its size; give the program a moment to paint it.
    std::this_thread::sleep_for(300ms);
    const double greyRight = ShareOf(x.capture(player, right), grey, 0);
    const double greyBottom = ShareOf(x.capture(player, bottom), grey, 0);
    if (greyRight > 0 || greyBottom > 0) {
        return ::testing::AssertionFailure()
               << "window grey at the screen's edge: right " << greyRight << ", bottom " << greyBottom;
    }
    return ::testing::AssertionSuccess();
}

// Windowed: at the rectangle given (frame included), framed under a window manager, not in full screen.
::testing::AssertionResult Windowed(XDriver& x, WindowId player, QRect rect) {
    if (!XDriver::waitUntil([&] { return x.outerGeometry(player) == rect && !x.minimised(player); }, 5s)) {
        const QRect now = x.outerGeometry(player);
        return ::testing::AssertionFailure()
               << "not back at " << rect.x() << "," << rect.y() << " " << rect.width() << "x" << rect.height()
               << " but at " << now.x() << "," << now.y() << " " << now.width() << "x" << now.height()
               << (x.minimised(player) ? ", minimised" : "");
    }
    const std::vector<std::string> states = x.atoms(player, "_NET_WM_STATE");
    if (std::find(states.begin(), states.end(), "_NET_WM_STATE_FULLSCREEN") != states.end()) {
        return ::testing::AssertionFailure() << "the window manager still holds it in full screen";
    }
    if (UnderAWindowManager() && !Framed(x, player)) return ::testing::AssertionFailure() << "no frame";
    return ::testing::AssertionSuccess();
}

// Right-clicks the canvas and chooses an item counted from the menu's end: 1 退出, 2 隐藏, 3 全屏, 4 重新制作
// (these are always enabled).
void ChooseFromEnd(XDriver& x, WindowId player, int fromEnd) {
    const QRect place = x.geometry(player);
    x.click(place.topLeft() + QPoint(std::min(330, place.width() / 2), std::min(220, place.height() / 2)), 3);
    ASSERT_TRUE(x.waitForPopup()) << "no popup menu";
    for (int i = 0; i < fromEnd; ++i) x.press("Up");
    x.press("Return");
    ASSERT_TRUE(x.waitForNoPopup());
}

// A double click where a user would give it: the middle of the window in its windowed place, which the
// canvas covers in both modes.
void DoubleClickCanvas(XDriver& x, QRect windowed) {
    x.doubleClick(windowed.center());
}

// Full screen and back three times by the menu and three times by double clicks; the window comes back to
// `rect` each time.
void FullScreenAndBack(XDriver& x, WindowId player, QRect rect, const char* when) {
    SCOPED_TRACE(when);
    for (int i = 0; i < 3; ++i) {
        ChooseFromEnd(x, player, 3);
        ASSERT_TRUE(InFullScreen(x, player)) << "全屏, round " << i;
        ChooseFromEnd(x, player, 3);
        ASSERT_TRUE(Windowed(x, player, rect)) << "全屏 again, round " << i;
    }
    for (int i = 0; i < 3; ++i) {
        DoubleClickCanvas(x, rect);
        ASSERT_TRUE(InFullScreen(x, player)) << "double click, round " << i;
        DoubleClickCanvas(x, rect);
        ASSERT_TRUE(Windowed(x, player, rect)) << "second double click, round " << i;
    }
}

// Drags the frame's lower right corner outwards: the size it has afterwards.
QSize DragLowerRightCorner(XDriver& x, WindowId player) {
    const QRect outer = x.outerGeometry(player);
    x.drag(outer.bottomRight() - QPoint(1, 1), outer.bottomRight() + QPoint(80, 60));
    std::this_thread::sleep_for(500ms);
    return x.outerGeometry(player).size();
}

// Three pictures of plain colours in an album that the player's first click loads and plays.
void WriteAlbumToPlay(ProgramUnderTest& program, const std::string& effects, int pictureWidth,
                      int pictureHeight) {
    std::vector<platform::ByteSet> pictures;
    for (const QColor colour : {QColor(220, 30, 30), QColor(30, 180, 60), QColor(40, 60, 220)}) {
        pictures.push_back(MakePicture(pictureWidth, pictureHeight, colour));
    }
    const std::string album = program.folder().write("three.tvq", MakeAlbumBytes(pictures));
    program.folder().write("music/tone.wav", WavBytes(20000));
    program.folder().write("Config.ini",
                           ConfigIni({{"生成相册文件", album},
                                      {"随机效果", effects},
                                      {"背景音乐文件", program.folder().file("music/tone.wav")}}));
}

// Starts the program: the player's window once it has its design size, nothing when it did not come so.
std::optional<WindowId> StartPlayer(ProgramUnderTest& program, XDriver& x) {
    program.start();
    const auto player = x.waitForWindow("播放相册");
    if (!player ||
        !XDriver::waitUntil([&] { return x.outerGeometry(*player).size() == QSize(660, 470); }, 5s)) {
        return std::nullopt;
    }
    return player;
}

TEST(PlayerWindow, FullScreenAndBackAnyNumberOfTimes) {
    ProgramUnderTest program;
    WriteAlbumToPlay(program, "", 300, 200);
    XDriver x;
    const auto player = StartPlayer(program, x);
    ASSERT_TRUE(player) << program.log();
    x.clickIn(*player, QPoint(330, 220));

    // The fixed border: a drag on the frame's corner does not change the size.
    if (UnderAWindowManager()) {
        EXPECT_EQ(DragLowerRightCorner(x, *player), QSize(660, 470));
    }
    // (A window manager may take the drag for a move.)
    const QRect placed = x.outerGeometry(*player);
    ASSERT_TRUE(Windowed(x, *player, placed));

    FullScreenAndBack(x, *player, placed, "from the start");

    // 隐藏 minimises; the window manager restores the window as a taskbar asks it to.
    ChooseFromEnd(x, *player, 2);
    if (UnderAWindowManager()) {
        ASSERT_TRUE(XDriver::waitUntil([&] { return x.minimised(*player); }, 5s)) << "隐藏 did not minimise";
        x.requestActivation(*player);
    }
    ASSERT_TRUE(Windowed(x, *player, placed)) << "restored after 隐藏";
    FullScreenAndBack(x, *player, placed, "after 隐藏");

    // The maker opened and closed in between.
    ChooseFromEnd(x, *player, 4);
    ASSERT_TRUE(x.waitForWindow("制作相册")) << "no maker";
    ASSERT_TRUE(XDriver::waitUntil([&] { return x.focusedCaption() == "制作相册"; }, 5s));
    x.press("Escape");
    ASSERT_TRUE(x.waitForWindowGone("制作相册"));
    FullScreenAndBack(x, *player, placed, "after the maker");

    if (UnderAWindowManager()) {
        // Once full screen has been left, the border is resizable: the new size is the one full screen
        // returns to.
        const QSize dragged = DragLowerRightCorner(x, *player);
        EXPECT_GT(dragged.width(), 660);
        EXPECT_GT(dragged.height(), 470);
        const QRect resized = x.outerGeometry(*player);
        ChooseFromEnd(x, *player, 3);
        ASSERT_TRUE(InFullScreen(x, *player));
        ChooseFromEnd(x, *player, 3);
        ASSERT_TRUE(Windowed(x, *player, resized));

        // The maximise button maximises in windowed mode; full screen and back returns to the maximised
        // rectangle. (The user's click comes a moment after the window is back.)
        std::this_thread::sleep_for(300ms);
        x.requestStates(*player, true, "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ");
        ASSERT_TRUE(XDriver::waitUntil(
            [&] {
                const QRect now = x.outerGeometry(*player);
                return now.width() > 1200 && now.height() > 900;
            },
            5s))
            << "the maximise request did not maximise";
        std::this_thread::sleep_for(300ms);
        const QRect maximised = x.outerGeometry(*player);
        ChooseFromEnd(x, *player, 3);
        ASSERT_TRUE(InFullScreen(x, *player)) << "from maximised";
        ChooseFromEnd(x, *player, 3);
        ASSERT_TRUE(Windowed(x, *player, maximised))
            << "full screen did not return to the maximised rectangle";
    }

    x.press("Escape");
    EXPECT_EQ(program.waitForExit(10s), std::optional<int>(0)) << program.log();
}

// A window manager slow to answer: a window that has just appeared waits for its frame (at most a second)
// without handling input, so that no handler starts inside the one that showed it. What the user gave
// meanwhile is handled when the wait ends, not only when the pointer next moves: here the manager never
// answers, and the window appears with nothing else to do afterwards.
TEST(PlayerWindow, InputGivenWhileTheWindowManagerIsAwaitedIsHandledWhenTheWaitEnds) {
    if (UnderAWindowManager()) GTEST_SKIP() << "the silent window manager needs a screen without one";
    struct Case {
        const char* input;
        std::function<void(XDriver&, WindowId)> give;
        std::function<bool(XDriver&, ProgramUnderTest&)> handled;
    };
    const Case cases[] = {
        {"a right click on the canvas opens the menu",
         [](XDriver& x, WindowId player) { x.clickIn(player, QPoint(330, 220), 3); },
         [](XDriver& x, ProgramUnderTest&) { return x.waitForPopup(3s).has_value(); }},
        {"Esc ends the program", [](XDriver& x, WindowId) { x.press("Escape"); },
         [](XDriver&, ProgramUnderTest& program) {
             return program.waitForExit(3s) == std::optional<int>(0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        XDriver x;
        x.claimScreenForSilentWindowManager();
        ProgramUnderTest program;
        program.start();
        const auto player = x.waitForWindow("播放相册");
        ASSERT_TRUE(player) << program.log();
        c.give(x, *player);
        EXPECT_TRUE(c.handled(x, program)) << program.log();
    }
}

TEST(PlayerWindow, EveryDoubleClickTogglesOnceWhileEffectsRunWithMusic) {
    ProgramUnderTest program;
    // The dissolve, the longest effect, with music looping.
    WriteAlbumToPlay(program, "h", 1200, 900);
    XDriver x;
    const auto player = StartPlayer(program, x);
    ASSERT_TRUE(player) << program.log();
    const QRect placed = x.outerGeometry(*player);
    // A click loads the album last made and plays it.
    x.clickIn(*player, QPoint(330, 220));
    std::this_thread::sleep_for(1500ms);

    bool fullScreen = false;
    for (int i = 0; i < 10; ++i) {
        DoubleClickCanvas(x, placed);
        fullScreen = !fullScreen;
        if (fullScreen) {
            ASSERT_TRUE(XDriver::waitUntil([&] { return x.outerGeometry(*player) == x.screen(); }, 5s))
                << "double click " << i << " did not enter full screen";
        } else {
            ASSERT_TRUE(Windowed(x, *player, placed)) << "double click " << i << " did not leave full screen";
        }
        std::this_thread::sleep_for(1200ms);
    }

    // Double clicks quicker than the program switches: each comes while the one before is still being
    // handled, its presses placed in the window as it was. Twenty of them leave the window as it was.
    for (int i = 0; i < 20; ++i) {
        DoubleClickCanvas(x, placed);
        std::this_thread::sleep_for(500ms);
    }
    // Where they began: windowed at the same place (the frame is the full-screen road's to check).
    EXPECT_TRUE(XDriver::waitUntil(
        [&] {
            const std::vector<std::string> states = x.atoms(*player, "_NET_WM_STATE");
            return x.outerGeometry(*player) == placed &&
                   std::find(states.begin(), states.end(), "_NET_WM_STATE_FULLSCREEN") == states.end();
        },
        5s))
        << "twenty quick double clicks did not end where they began";
    x.press("Escape");
    EXPECT_EQ(program.waitForExit(10s), std::optional<int>(0)) << program.log();
}

}  // namespace
}  // namespace e2e
