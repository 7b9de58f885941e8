// The maker's road, driven with real input on a real X server: the maker opened from the player's menu and
// closed with Esc, the folder chosen in the browser, all ten effects checked with each preview seen on the
// screen, music picked and auditioned, the album made with its progress shown, saved, and played by the
// player.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <iostream>

#include "e2e/maker_steps.h"
#include "e2e/program_under_test.h"
#include "e2e/screen_checks.h"
#include "e2e/x_driver.h"
#include "support/maker_fixture.h"
#include "support/pictures.h"

namespace e2e {
namespace {

const QColor kOrange(240, 140, 20);

// The samples SDL's disk driver received after the first `from` bytes, as 16-bit values: any of them far from
// silence.
bool SoundsAfter(const ProgramUnderTest& program, std::size_t from) {
    const std::string written = program.soundWritten();
    for (std::size_t i = from & ~std::size_t{1}; i + 1 < written.size(); i += 2) {
        const auto sample = static_cast<std::int16_t>(static_cast<unsigned char>(written[i]) |
                                                      (static_cast<unsigned char>(written[i + 1]) << 8));
        if (sample > 300 || sample < -300) return true;
    }
    return false;
}

// How wide the working text is drawn: the label's 14-pixel characters in the program's face (the test's own
// runtime chose the same face as the program's).
int WorkingTextWidth(const char* text) {
    QFont font = QApplication::font();
    font.setPixelSize(14);
    return QFontMetrics(font).horizontalAdvance(QString::fromUtf8(text));
}

TEST(MakerRoad, ChoosesFolderEffectsAndMusicMakesTheAlbumAndPlaysIt) {
    ProgramUnderTest program;
    program.folder().write("music/tone.wav", WavBytes(3000));
    TempFolder pictures;
    pictures.write("photo.PNG", MakePicture(300, 200, kOrange));
    const std::string albumPath = program.folder().file("made.tvq");
    program.start();
    XDriver x;
    const auto player = x.waitForWindow("播放相册");
    ASSERT_TRUE(player) << program.log();

    // The maker opens centred at its design size with the sample photo on its canvas; Esc closes it and
    // stores the settings.
    auto maker = OpenMaker(x, *player);
    ASSERT_TRUE(maker) << "no maker after 重新制作";
    const QRect screen = x.screen();
    ASSERT_TRUE(XDriver::waitUntil([&] { return x.outerGeometry(*maker).size() == QSize(450, 500); }, 5s));
    EXPECT_EQ(x.outerGeometry(*maker).topLeft(),
              QPoint((screen.width() - 450) / 2, (screen.height() - 500) / 2));
    // Drawn once the sample photo shows and the canvas's white margin left of it.
    EXPECT_TRUE(XDriver::waitUntil(
        [&] {
            return GreySpread(x.capture(*maker, QRect(75, 185, 300, 200))) > 0.05 &&
                   ShareOf(x.capture(*maker, QRect(33, 185, 15, 200)), Qt::white, 4) > 0.98;
        },
        5s))
        << "no sample photo with white margins";
    ASSERT_TRUE(XDriver::waitUntil([&] { return x.focusedCaption() == "制作相册"; }, 5s));
    x.press("Escape");
    ASSERT_TRUE(x.waitForWindowGone("制作相册")) << "Esc did not close the maker";
    EXPECT_TRUE(QFile::exists(QString::fromStdString(program.folder().file("Config.ini"))));

    maker = OpenMaker(x, *player);
    ASSERT_TRUE(maker);

    ExpectRightClickOpensNoMenu(x, *player);

    // Every effect's preview reaches the screen while it runs.
    for (const EffectBox& box : kEffectBoxes) {
        const int shown = CheckEffectWatchingCanvas(x, *maker, box);
        EXPECT_GE(shown, 3) << box.caption << ": the preview never reached the screen";
    }

    // 浏览…: the browser takes the folder typed into it.
    ASSERT_TRUE(ChooseFolder(x, *maker, pictures.path())) << "the folder browser took no folder";

    // Music picked from the list starts its audition; 试听 then stops it.
    // The caption's own pixels, away from the button's edge (which shows hover and focus).
    const QRect auditionCaption(374, 437, 28, 15);
    x.moveTo(x.geometry(*maker).topLeft() + QPoint(10, 480));
    const QImage auditionIdle = x.captureSettled(*maker, auditionCaption);
    const std::size_t soundBefore = program.soundWritten().size();
    x.clickIn(*maker, kMusicList);
    const auto list = x.waitForPopup();
    ASSERT_TRUE(list) << "the music list did not drop down";
    x.click(x.geometry(*list).topLeft() + QPoint(40, 8));
    EXPECT_TRUE(XDriver::waitUntil([&] { return SoundsAfter(program, soundBefore); }, 5s))
        << "no audition heard";
    EXPECT_TRUE(
        XDriver::waitUntil([&] { return !SamePixels(x.capture(*maker, auditionCaption), auditionIdle); }, 3s))
        << "the audition button did not change its caption";
    x.clickIn(*maker, kAuditionButton);
    x.moveTo(x.geometry(*maker).topLeft() + QPoint(10, 480));
    EXPECT_TRUE(
        XDriver::waitUntil([&] { return SamePixels(x.capture(*maker, auditionCaption), auditionIdle); }, 3s))
        << "the audition button did not go back to 试听";

    // 开始制作: the white progress group over the canvas with the working text (three dots for the first and
    // only picture), a full bar and "100%" in red, for two seconds.
    x.clickIn(*maker, kMakeButton);
    QImage group;
    ASSERT_TRUE(XDriver::waitUntil(
        [&] {
            group = x.capture(*maker, kMakerCanvas);
            return ShareOf(group, Qt::white, 4) > 0.8;
        },
        5s))
        << "the progress group was not painted over the canvas";
    int textEnd = -1;
    EXPECT_TRUE(XDriver::waitUntil(
        [&] {
            textEnd = RightmostColumn(x.capture(*maker, kWorkingText), IsDark);
            return textEnd >= WorkingTextWidth("正在生成文件，请稍等 ...") - 3;
        },
        5s))
        << "the working text lacks its three dots";
    EXPECT_LE(textEnd, WorkingTextWidth("正在生成文件，请稍等 ...") + 1);
    const QImage percentage = x.capture(*maker, kPercentage);
    const int percentEnd = RightmostColumn(percentage, IsRed);
    EXPECT_GE(percentEnd, 30) << "the percentage is missing or cut short";
    EXPECT_LT(percentEnd, 39) << "\"100%\" is cut at the label's right edge";
    const QImage bar = x.capture(*maker, kProgressBar);
    EXPECT_GT(GreySpread(bar.copy(bar.width() - 20, 4, 16, bar.height() - 8)) +
                  (1.0 - GreyMean(bar.copy(bar.width() - 20, 4, 16, bar.height() - 8))),
              0.2)
        << "the bar is not full";

    // The save dialog takes the album's name; the question is readable and Yes brings the player back.
    const std::string saveCaption = WaitForDialogOver(x, "制作相册");
    ASSERT_FALSE(saveCaption.empty()) << "no save dialog";
    x.typeText(albumPath);
    x.press("Return");
    const auto question = x.waitForWindow("恭喜你，相册已经制作完成！");
    ASSERT_TRUE(question) << "no question after saving";
    QImage asked;
    EXPECT_TRUE(XDriver::waitUntil(
        [&] {
            asked = x.capture(*question);
            return GreyMean(asked) > 0.5 && GreySpread(asked) > 0.05;
        },
        3s))
        << "the question is not readable";
    EXPECT_TRUE(QFile::exists(QString::fromStdString(albumPath)));
    ASSERT_TRUE(XDriver::waitUntil([&] { return x.focusedCaption() == "恭喜你，相册已经制作完成！"; }, 5s));
    x.press("Return");
    ASSERT_TRUE(x.waitForWindowGone("制作相册")) << "Yes did not close the maker";

    // The player loads the new album at the next click on its canvas and plays it.
    x.click(x.geometry(*player).topLeft() + QPoint(60, 60));
    EXPECT_TRUE(XDriver::waitUntil(
        [&] { return ShareOf(x.capture(*player, QRect(310, 200, 40, 40)), kOrange, 40) > 0.9; }, 5s))
        << "the player does not show the new album";

    // Esc ends the program.
    ASSERT_TRUE(XDriver::waitUntil([&] { return x.focusedCaption() == "播放相册"; }, 5s));
    x.press("Escape");
    EXPECT_EQ(program.waitForExit(10s), std::optional<int>(0)) << program.log();
}

}  // namespace
}  // namespace e2e
