// Each of the maker's messages, raised as a user meets it on a real X server, is drawn on the screen where
// the user can read it: a light box with dark text, wider for a longer message; Return closes it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <thread>

#include "e2e/maker_steps.h"
#include "e2e/program_under_test.h"
#include "e2e/screen_checks.h"
#include "e2e/x_driver.h"
#include "support/pictures.h"

namespace e2e {
namespace {

// Waits for the maker's error message and reads it: its width on the screen, 0 when it was not readable.
int ReadErrorMessage(XDriver& x) {
    const auto box = x.waitForWindow("错误！", 15s);
    if (!box) {
        ADD_FAILURE() << "no message";
        return 0;
    }
    QImage shown;
    const bool readable = XDriver::waitUntil(
        [&] {
            shown = x.capture(*box);
            return GreyMean(shown) > 0.5 && GreySpread(shown) > 0.05 && RightmostColumn(shown, IsDark) > 0;
        },
        5s);
    EXPECT_TRUE(readable) << "the message is not drawn readably";
    EXPECT_TRUE(XDriver::waitUntil([&] { return x.focusedCaption() == "错误！"; }, 5s))
        << "it has no keyboard";
    x.press("Return");
    EXPECT_TRUE(x.waitForWindowGone("错误！")) << "Return did not close the message";
    return readable ? shown.width() : 0;
}

TEST(MakerMessages, EveryMessageIsReadable) {
    ProgramUnderTest program;
    TempFolder noPictures;
    noPictures.write("notes.txt", std::string("no picture here"));
    TempFolder onePicture;
    onePicture.write("photo.JPG", MakePicture(200, 100, QColor(90, 160, 200), "JPG"));
    program.start();
    XDriver x;
    const auto player = x.waitForWindow("播放相册");
    ASSERT_TRUE(player) << program.log();
    const auto maker = OpenMaker(x, *player);
    ASSERT_TRUE(maker);

    // "请先浏览选择一个文件夹！": no folder chosen yet.
    x.clickIn(*maker, kMakeButton);
    const int noFolder = ReadErrorMessage(x);

    // "请至少选择一个效果！": a folder, no effect.
    ASSERT_TRUE(ChooseFolder(x, *maker, noPictures.path()));
    x.clickIn(*maker, kMakeButton);
    const int noEffect = ReadErrorMessage(x);
    EXPECT_LT(noEffect, noFolder) << "not the shorter message";

    // "请把图片放在指定文件夹里面！": an effect, but no picture in the folder (after the two-second pause).
    CheckEffectWatchingCanvas(x, *maker, kEffectBoxes[1]);
    x.clickIn(*maker, kMakeButton);
    const int noPicture = ReadErrorMessage(x);
    EXPECT_GT(noPicture, noFolder) << "not the longer message";

    // "无法写入相册文件：…": the name chosen is a pipe, which the writer does not replace.
    const std::string pipe = onePicture.file("album.tvq");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    ASSERT_TRUE(ChooseFolder(x, *maker, onePicture.path()));
    x.clickIn(*maker, kMakeButton);
    const std::string saveCaption = WaitForDialogOver(x, "制作相册");
    ASSERT_FALSE(saveCaption.empty()) << "no save dialog";
    x.typeText(pipe);
    x.press("Return");
    // The dialog asks, under its own caption, before replacing what is there; "y" answers 是(Y).
    ASSERT_TRUE(XDriver::waitUntil([&] { return x.countWindows(saveCaption) == 2; }, 5s))
        << "no overwrite question";
    x.press("y");

    const int notWritten = ReadErrorMessage(x);
    EXPECT_GT(notWritten, noPicture) << "not the message with the path";

    CloseMakerAndProgramWithEscape(x, program);
}

}  // namespace
}  // namespace e2e
