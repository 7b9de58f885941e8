// The player's road, driven with real input on a real X server: the window as it opens, its popup menu, an
// album loaded through the open dialog, pause and resume by a click and by the space key, full screen and
// back, and the end through the menu.
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "e2e/program_under_test.h"
#include "e2e/screen_checks.h"
#include "e2e/x_driver.h"
#include "support/pictures.h"

namespace e2e {
namespace {

const QColor kRed(220, 30, 30), kGreen(30, 180, 60), kBlue(40, 60, 220);

// Which of the album's pictures the canvas shows at its centre (0, 1, 2), or -1 for none of them.
int PictureShown(XDriver& x, WindowId player) {
    const QSize size = x.geometry(player).size();
    const QImage centre = x.capture(player, QRect(size.width() / 2 - 10, size.height() / 2 - 10, 20, 20));
    const QColor colours[] = {kRed, kGreen, kBlue};
    for (int i = 0; i < 3; ++i) {
        if (ShareOf(centre, colours[i], 40) > 0.9) return i;
    }
    return -1;
}

// The pictures the canvas shows one after another during the time, each change counted once.
std::vector<int> PicturesDuring(XDriver& x, WindowId player, std::chrono::milliseconds time) {
    std::vector<int> seen;
    const auto end = std::chrono::steady_clock::now() + time;
    while (std::chrono::steady_clock::now() < end) {
        const int shown = PictureShown(x, player);
        if (seen.empty() || seen.back() != shown) seen.push_back(shown);
        std::this_thread::sleep_for(20ms);
    }
    return seen;
}

// After a pause: waits until the canvas has shown one whole picture for longer than a slide's period, so that
// a slide already on its way has arrived and no other follows; false when that does not happen within 10 s.
bool WaitUntilOnePictureStays(XDriver& x, WindowId player) {
    const auto end = std::chrono::steady_clock::now() + 10s;
    int shown = PictureShown(x, player);
    auto since = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(20ms);
        const int now = PictureShown(x, player);
        if (now != shown || now < 0) {
            shown = now;
            since = std::chrono::steady_clock::now();
        } else if (std::chrono::steady_clock::now() - since > 1200ms) {
            return true;
        }
    }
    return false;
}

TEST(PlayerRoad, OpensLoadsPlaysPausesGoesFullScreenAndEnds) {
    ProgramUnderTest program;
    const std::string album = program.folder().write(
        "three.tvq", MakeAlbumBytes({MakePicture(300, 200, kRed), MakePicture(300, 200, kGreen),
                                     MakePicture(300, 200, kBlue)}));
    program.start();
    XDriver x;
    const auto player = x.waitForWindow("播放相册");
    ASSERT_TRUE(player) << program.log();
    const QRect screen = x.screen();

    // Opened centred at its design size, the splash on the canvas.
    ASSERT_TRUE(XDriver::waitUntil([&] { return x.outerGeometry(*player).size() == QSize(660, 470); }, 5s));
    const QRect placed = x.outerGeometry(*player);
    EXPECT_EQ(placed.topLeft(), QPoint((screen.width() - 660) / 2, (screen.height() - 470) / 2));
    EXPECT_TRUE(XDriver::waitUntil(
        [&] { return GreySpread(x.capture(*player, QRect(20, 10, 600, 400))) > 0.05; }, 5s))
        << "the canvas shows no picture";
    const QPoint canvas = x.geometry(*player).topLeft() + QPoint(330, 220);

    // The popup menu: seven items under the pointer, the two play items greyed; Esc closes it.
    x.click(canvas, 3);
    auto popup = x.waitForPopup();
    ASSERT_TRUE(popup) << "no popup menu after a right click";
    EXPECT_EQ(x.geometry(*popup).topLeft(), canvas + QPoint(3, 3));
    QImage menu;
    XDriver::waitUntil(
        [&] {
            menu = x.capture(*popup);
            return GreyMean(menu) > 0.6;
        },
        3s);
    EXPECT_GT(GreyMean(menu), 0.6) << "the menu is not drawn";
    EXPECT_GT(GreySpread(menu), 0.05) << "the menu shows no text";
    {
        // Each item's band: the darkest ink of an enabled item is darker than that of a disabled one.
        const int band = menu.height() / 7;
        std::vector<double> darkest;
        for (int i = 0; i < 7; ++i) {
            const QImage row = menu.copy(0, i * band, menu.width(), band);
            double least = 1;
            for (int yy = 0; yy < row.height(); ++yy)
                for (int xx = 0; xx < row.width(); ++xx)
                    least = std::min(least, static_cast<double>(QColor(row.pixel(xx, yy)).valueF()));
            darkest.push_back(least);
        }
        for (int i : {0, 3, 4, 5, 6}) {
            for (int disabled : {1, 2})
                EXPECT_LT(darkest[i] + 0.15, darkest[disabled]) << i << " against " << disabled;
        }
    }
    x.press("Escape");
    EXPECT_TRUE(x.waitForNoPopup());

    // 载入文件 opens the open dialog; the album typed into it loads and plays.
    x.click(canvas, 3);
    ASSERT_TRUE(x.waitForPopup());
    x.press("Down");
    x.press("Return");
    std::string dialogCaption;
    ASSERT_TRUE(XDriver::waitUntil(
        [&] {
            dialogCaption = x.focusedCaption();
            return !dialogCaption.empty() && dialogCaption != "播放相册";
        },
        10s))
        << "no open dialog after 载入文件";
    const auto dialog = x.waitForWindow(dialogCaption);
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(XDriver::waitUntil([&] { return GreySpread(x.capture(*dialog)) > 0.05; }, 5s))
        << "the open dialog is not drawn";
    x.typeText(album);
    x.press("Return");
    ASSERT_TRUE(x.waitForWindowGone(dialogCaption)) << "the dialog took no file";

    std::vector<int> seen = PicturesDuring(x, *player, 3500ms);
    EXPECT_GE(std::set<int>(seen.begin(), seen.end()).size(), 3U) << "the album does not play";

    // The space key pauses: at most one more picture, then nothing changes.
    ASSERT_TRUE(XDriver::waitUntil([&] { return x.focusedCaption() == "播放相册"; }, 5s))
        << "the keyboard focus is on \"" << x.focusedCaption() << "\"";
    x.press("space");
    EXPECT_TRUE(WaitUntilOnePictureStays(x, *player)) << "slides go on after the space key";
    seen = PicturesDuring(x, *player, 2500ms);
    EXPECT_EQ(seen.size(), 1U) << "slides go on after the space key";

    // A click resumes, a click pauses, the space key resumes.
    x.click(canvas);
    seen = PicturesDuring(x, *player, 2500ms);
    EXPECT_GE(seen.size(), 2U) << "a click does not resume";
    x.click(canvas);
    EXPECT_TRUE(WaitUntilOnePictureStays(x, *player)) << "slides go on after a click";
    seen = PicturesDuring(x, *player, 2500ms);
    EXPECT_EQ(seen.size(), 1U) << "a click does not pause";
    x.press("space");
    seen = PicturesDuring(x, *player, 2500ms);
    EXPECT_GE(seen.size(), 2U) << "the space key does not resume";

    // A double click fills the screen with the canvas; another one brings the window back where it was.
    x.doubleClick(canvas);
    ASSERT_TRUE(XDriver::waitUntil([&] { return x.outerGeometry(*player) == screen; }, 5s))
        << "not full screen";
    EXPECT_TRUE(XDriver::waitUntil([&] { return PictureShown(x, *player) >= 0; }, 3s))
        << "the canvas does not show the album at full screen";
    x.doubleClick(screen.center());
    ASSERT_TRUE(XDriver::waitUntil([&] { return x.outerGeometry(*player) == placed; }, 5s))
        << "full screen did not end at the old place";

    // 退出, the last item, ends the program.
    x.click(canvas, 3);
    ASSERT_TRUE(x.waitForPopup());
    x.press("Up");
    x.press("Return");
    EXPECT_EQ(program.waitForExit(10s), std::optional<int>(0)) << program.log();
}

}  // namespace
}  // namespace e2e
