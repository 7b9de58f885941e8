// The album writer's progress on a real X server: at every step that the screen shows, the bar is filled as
// far as the percentage written over it says, for a folder of many pictures and for one of a few. 开始制作 is
// pressed with Return.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCryptographicHash>
#include <QFont>
#include <QPainter>
#include <atomic>
#include <cstdlib>
#include <map>
#include <thread>
#include <vector>

#include "e2e/maker_steps.h"
#include "e2e/program_under_test.h"
#include "e2e/screen_checks.h"
#include "e2e/x_driver.h"
#include "support/pictures.h"

namespace e2e {
namespace {

// The part of the progress group that holds the percentage and the bar, in the maker's client area, and the
// two inside it.
constexpr QRect kPercentAndBar{53, 250, 346, 75};
constexpr QRect kPercentInside{292 - 53, 0, 40, 24};
constexpr QRect kBarInside{0, 293 - 250, 346, 32};

// The red ink of the percentage: where its pixels are.
std::vector<bool> RedInk(const QImage& image) {
    std::vector<bool> ink;
    ink.reserve(static_cast<std::size_t>(image.width() * image.height()));
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) ink.push_back(IsRed(image.pixelColor(x, y)));
    }
    return ink;
}

// The percentages 0% to 100% as the label draws them (left-aligned and vertically centred, bold 16-pixel
// characters of the program's face, red on white), drawn by the test itself.
std::vector<std::vector<bool>> PercentTemplates() {
    QFont font = QApplication::font();
    font.setFamilies({"WenQuanYi Micro Hei"});
    font.setPixelSize(16);
    font.setBold(true);
    std::vector<std::vector<bool>> templates;
    for (int percent = 0; percent <= 100; ++percent) {
        QImage image(kPercentInside.size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(QColor(255, 0, 0));
        painter.drawText(image.rect(), Qt::AlignLeft | Qt::AlignVCenter, QString("%1%").arg(percent));
        painter.end();
        templates.push_back(RedInk(image));
    }
    return templates;
}

int Difference(const std::vector<bool>& a, const std::vector<bool>& b) {
    int differing = 0;
    for (std::size_t i = 0; i < a.size(); ++i) differing += a[i] != b[i] ? 1 : 0;
    return differing;
}

// The percentage the label shows: the template nearest to its ink, when that one is clearly the nearest;
// -1 otherwise (no text, or a picture caught half drawn).
int ReadPercent(const QImage& label, const std::vector<std::vector<bool>>& templates) {
    const std::vector<bool> ink = RedInk(label);
    int best = -1;
    int bestDifference = 1 << 30;
    int secondDifference = 1 << 30;
    for (std::size_t percent = 0; percent < templates.size(); ++percent) {
        const int difference = Difference(ink, templates[percent]);
        if (difference < bestDifference) {
            secondDifference = bestDifference;
            bestDifference = difference;
            best = static_cast<int>(percent);
        } else if (difference < secondDifference) {
            secondDifference = difference;
        }
    }
    return bestDifference * 3 < secondDifference ? best : -1;
}

// How far the bar is filled: the columns of its middle row in the style's highlight (a saturated blue).
int FilledWidth(const QImage& bar) {
    int filled = 0;
    const int y = bar.height() / 2;
    for (int x = 0; x < bar.width(); ++x) {
        const QColor c = bar.pixelColor(x, y);
        if (c.blue() > 120 && c.blue() - c.red() > 60) ++filled;
    }
    return filled;
}

struct ProgressSeen {
    int percent;
    int filled;
};

// Presses Return on the focused 开始制作 and watches the percentage and the bar until the save dialog comes;
// every different picture of them that the screen showed, read.
std::vector<ProgressSeen> MakeWatchingProgress(XDriver& x, WindowId maker,
                                               const std::vector<std::vector<bool>>& templates) {
    std::atomic<bool> stop = false;
    std::map<QByteArray, QImage> pictures;
    std::thread watcher([&] {
        XDriver eye;
        while (!stop) {
            const QImage now = eye.capture(maker, kPercentAndBar);
            pictures.emplace(QCryptographicHash::hash(QByteArrayView(now.constBits(), now.sizeInBytes()),
                                                      QCryptographicHash::Md5),
                             now);
        }
    });
    x.press("Return");
    const std::string saveCaption = WaitForDialogOver(x, "制作相册");
    stop = true;
    watcher.join();
    EXPECT_FALSE(saveCaption.empty()) << "no save dialog after Return on 开始制作";
    if (!saveCaption.empty()) {
        x.press("Escape");
        EXPECT_TRUE(x.waitForWindowGone(saveCaption));
    }
    std::vector<ProgressSeen> seen;
    for (const auto& [hash, picture] : pictures) {
        // The progress group's white around the percentage, not the canvas's photo behind it.
        if (ShareOf(picture.copy(kPercentInside), Qt::white, 8) < 0.6) continue;
        const int percent = ReadPercent(picture.copy(kPercentInside), templates);
        if (percent >= 0) seen.push_back({percent, FilledWidth(picture.copy(kBarInside))});
    }
    return seen;
}

TEST(MakerRoad, ProgressBarShowsWhatItsPercentageSays) {
    ProgramUnderTest program;
    struct Folder {
        int pictures;
        int fewestSteps;  // the steps that the screen shows at least (the last one stands for two seconds)
    };
    const Folder folders[] = {{100, 5}, {3, 1}};
    std::vector<TempFolder> made(std::size(folders));
    for (std::size_t f = 0; f < std::size(folders); ++f) {
        for (int i = 0; i < folders[f].pictures; ++i) {
            made[f].write("p" + std::to_string(1000 + i) + ".PNG",
                          MakePicture(8, 8, QColor::fromHsv((i * 37) % 360, 200, 200)));
        }
    }
    XDriver x;
    const auto maker = StartWithMakerOpen(program, x);
    ASSERT_TRUE(maker) << "no maker drawn and focused after 重新制作\n" << program.log();
    CheckEffectWatchingCanvas(x, *maker, kEffectBoxes[1]);
    const auto templates = PercentTemplates();

    for (std::size_t f = 0; f < std::size(folders); ++f) {
        SCOPED_TRACE(std::to_string(folders[f].pictures) + " pictures");
        ASSERT_TRUE(ChooseFolder(x, *maker, made[f].path())) << "the folder browser took no folder";
        // Back to the maker (a click on its white ground, where no control lies); 浏览…, pressed last, has
        // the focus there, and 开始制作 comes before it.
        x.clickIn(*maker, QPoint(10, 300));
        ASSERT_TRUE(XDriver::waitUntil([&] { return x.focusedCaption() == "制作相册"; }, 5s));
        x.press("ISO_Left_Tab");
        const std::vector<ProgressSeen> seen = MakeWatchingProgress(x, *maker, templates);

        const auto full =
            std::find_if(seen.begin(), seen.end(), [](const auto& s) { return s.percent == 100; });
        ASSERT_NE(full, seen.end()) << "\"100%\" was never read on the screen";
        ASSERT_GT(full->filled, 300) << "the bar is not full at 100%";
        EXPECT_GE(static_cast<int>(seen.size()), folders[f].fewestSteps) << "too few steps seen to judge";
        for (const ProgressSeen& step : seen) {
            const double expected = step.percent * full->filled / 100.0;
            EXPECT_LE(std::abs(step.filled - expected), 2.0)
                << "\"" << step.percent << "%\" stands over a bar filled " << step.filled << " of "
                << full->filled << " pixels";
        }
    }
    CloseMakerAndProgramWithEscape(x, program);
}

}  // namespace
}  // namespace e2e
