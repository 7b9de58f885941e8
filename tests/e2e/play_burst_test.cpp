// A burst of input while the album plays with music and effects: a thousand clicks on the canvas and a
// thousand space presses sent at once, each pausing or resuming the show and its music. The program works
// the burst off and Esc pressed right after it ends the program with status 0. How long that takes is printed;
// it depends on the machine and the build (the figures are in the README), so it is no pass mark here.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <thread>

#include "e2e/program_under_test.h"
#include "e2e/x_driver.h"
#include "support/pictures.h"
#include "support/sound_fixtures.h"

namespace e2e {
namespace {

TEST(PlayBurst, EscEndsTheProgramSoonAfterABurstOfPausesAndResumes) {
    ProgramUnderTest program;
    const std::string album =
        program.folder().write("three.tvq", MakeAlbumBytes({MakePicture(300, 200, QColor(220, 30, 30)),
                                                            MakePicture(300, 200, QColor(30, 180, 60)),
                                                            MakePicture(300, 200, QColor(40, 60, 220))}));
    const std::string music = sound_test::WriteSineWav(program.folder(), "music.wav", 441.0, 22050);
    program.folder().write(
        "Config.ini",
        ConfigIni({{"生成相册文件", album}, {"随机效果", "abcdefghij"}, {"背景音乐文件", music}}));
    program.start();
    XDriver x;
    const auto player = x.waitForWindow("播放相册");
    ASSERT_TRUE(player) << program.log();
    const QPoint canvas = x.geometry(*player).topLeft() + QPoint(330, 220);

    // A click loads the stored album and plays it; the effects run.
    x.click(canvas);
    ASSERT_TRUE(XDriver::waitUntil([&] { return x.focusedCaption() == "播放相册"; }, 5s))
        << "the keyboard focus is on \"" << x.focusedCaption() << "\"";
    ASSERT_TRUE(XDriver::waitUntil([&] { return program.soundWritten().size() > 44100 * 4 / 2; }, 10s))
        << "no music";
    std::this_thread::sleep_for(1500ms);

    x.clickAndPressBurst(canvas, "space", 1000);
    // Esc, again and again, as a user would while nothing seems to happen.
    const auto sent = std::chrono::steady_clock::now();
    std::optional<int> status;
    while (!status && std::chrono::steady_clock::now() - sent < 60s) {
        x.press("Escape");
        status = program.waitForExit(100ms);
    }
    const auto took =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - sent);
    ASSERT_TRUE(status) << "still running a minute after the first Esc";
    EXPECT_EQ(*status, 0) << program.log();
    std::cout << "ended " << took.count() << " ms after the first Esc (window manager: "
              << (std::getenv("E2E_WINDOW_MANAGER") ? std::getenv("E2E_WINDOW_MANAGER") : "none") << ")\n";
}

}  // namespace
}  // namespace e2e
