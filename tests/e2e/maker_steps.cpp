#include "e2e/maker_steps.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <atomic>
#include <set>
#include <thread>

#include "e2e/screen_checks.h"

namespace e2e {

// The group box 分组框_效果 lies at (31, 84); each box's mark is 8 pixels into its left end.
const EffectBox kEffectBoxes[10] = {
    {"百叶窗2", {31 + 15 + 8, 84 + 47 + 12}}, {"百叶窗1", {31 + 15 + 8, 84 + 15 + 12}},
    {"自旋", {31 + 89 + 8, 84 + 15 + 12}},    {"对角拉幕", {31 + 312 + 8, 84 + 47 + 12}},
    {"旋转", {31 + 163 + 8, 84 + 15 + 12}},   {"开合", {31 + 237 + 8, 84 + 15 + 12}},
    {"投击", {31 + 237 + 8, 84 + 47 + 12}},   {"溶解", {31 + 89 + 8, 84 + 47 + 12}},
    {"弹跳", {31 + 163 + 8, 84 + 47 + 12}},   {"中轴旋转", {31 + 312 + 8, 84 + 15 + 12}},
};

std::optional<WindowId> OpenMaker(XDriver& x, WindowId player) {
    x.click(x.geometry(player).topLeft() + QPoint(330, 220), 3);
    if (!x.waitForPopup()) return std::nullopt;
    // 载入文件, then 重新制作: the two play items are disabled while nothing plays.
    x.press("Down");
    x.press("Down");
    x.press("Return");
    return x.waitForWindow("制作相册");
}

std::optional<WindowId> StartWithMakerOpen(ProgramUnderTest& program, XDriver& x) {
    program.start();
    const auto player = x.waitForWindow("播放相册");
    if (!player) return std::nullopt;
    const auto maker = OpenMaker(x, *player);
    if (!maker) return std::nullopt;
    const bool ready =
        XDriver::waitUntil([&] { return x.focusedCaption() == "制作相册"; }, 5s) &&
        XDriver::waitUntil([&] { return GreySpread(x.capture(*maker, QRect(75, 185, 300, 200))) > 0.05; },
                           5s);
    return ready ? maker : std::nullopt;
}

std::string WaitForDialogOver(XDriver& x, const std::string& owner) {
    std::string caption;
    XDriver::waitUntil(
        [&] {
            caption = x.focusedCaption();
            return !caption.empty() && caption != owner && caption != "播放相册";
        },
        10s);
    return caption == owner || caption == "播放相册" ? std::string() : caption;
}

bool ChooseFolder(XDriver& x, WindowId maker, const std::string& folder) {
    x.clickIn(maker, kBrowseButton);
    if (!x.waitForWindow("请选择目录")) return false;
    if (!XDriver::waitUntil([&] { return x.focusedCaption() == "请选择目录"; }, 5s)) return false;
    x.typeText(folder);
    x.press("Return");
    return x.waitForWindowGone("请选择目录");
}

int CheckEffectWatchingCanvas(XDriver& x, WindowId maker, const EffectBox& box) {
    // A second connection watches the canvas while this one clicks: the preview runs inside the click.
    std::atomic<bool> watching = false;
    std::atomic<bool> stop = false;
    std::set<QByteArray> pictures;
    std::thread watcher([&] {
        XDriver eye;
        while (!stop) {
            const QImage canvas = eye.capture(maker, kMakerCanvas);
            pictures.insert(QCryptographicHash::hash(QByteArrayView(canvas.constBits(), canvas.sizeInBytes()),
                                                     QCryptographicHash::Md5));
            watching = true;
        }
    });
    // The watcher is looking before the click: on a busy machine its connection can take longer than a
    // preview that paints without pauses.
    XDriver::waitUntil([&] { return watching.load(); }, 20s);
    x.clickIn(maker, box.mark);
    // The preview has ended when the canvas has stood still for a while.
    QImage last = x.capture(maker, kMakerCanvas);
    auto stillSince = std::chrono::steady_clock::now();
    const auto end = stillSince + 15s;
    while (std::chrono::steady_clock::now() < end && std::chrono::steady_clock::now() - stillSince < 1200ms) {
        std::this_thread::sleep_for(20ms);
        const QImage now = x.capture(maker, kMakerCanvas);
        if (!SamePixels(now, last)) {
            last = now;
            stillSince = std::chrono::steady_clock::now();
        }
    }
    stop = true;
    watcher.join();
    return static_cast<int>(pictures.size());
}

void ExpectRightClickOpensNoMenu(XDriver& x, WindowId player) {
    x.click(x.geometry(player).topLeft() + QPoint(40, 300), 3);
    // A menu that opens does so within this time; none may come.
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(x.popups().empty()) << "the player took a right click while the maker was shown";
}

void CloseMakerAndProgramWithEscape(XDriver& x, ProgramUnderTest& program) {
    ASSERT_TRUE(XDriver::waitUntil([&] { return x.focusedCaption() == "制作相册"; }, 5s))
        << "the maker has no keyboard";
    x.press("Escape");
    ASSERT_TRUE(x.waitForWindowGone("制作相册")) << "Esc did not close the maker";
    ASSERT_TRUE(XDriver::waitUntil([&] { return x.focusedCaption() == "播放相册"; }, 5s))
        << "the player did not get the keyboard back";
    x.press("Escape");
    EXPECT_EQ(program.waitForExit(10s), std::optional<int>(0)) << program.log();
}

}  // namespace e2e
