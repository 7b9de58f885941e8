// What the maker window shows: its grabbed image checked against the design (white group boxes, the sample
// photo on the canvas, grey hint texts, the progress display over the canvas while it is shown).
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QTest>
#include <cstdlib>

#include "maker/maker_window.h"
#include "platform/resources.h"
#include "support/maker_fixture.h"

using namespace platform;

namespace {

QImage Grab() {
    return Widget(Maker().window)->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Mean colour of a rectangle of the image.
QColor Mean(const QImage& image, const QRect& area) {
    long long r = 0, g = 0, b = 0, n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            r += c.red();
            g += c.green();
            b += c.blue();
            ++n;
        }
    }
    return n ? QColor(int(r / n), int(g / n), int(b / n)) : QColor();
}

bool Near(const QColor& a, const QColor& b, int tolerance) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// How many pixels of the area are close to the colour.
int Count(const QImage& image, const QRect& area, const QColor& colour, int tolerance) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            n += Near(image.pixelColor(x, y), colour, tolerance);
    }
    return n;
}

bool AllWhite(const QImage& image, const QRect& area) {
    return Count(image, area, Qt::white, 0) == area.width() * area.height();
}

TEST_F(MakerTest, ScreenshotMatchesTheDesign) {
    RunMaker([] {
        const QImage shot = Grab();
        ASSERT_EQ(shot.size(), Widget(Maker().window)->size());
        if (const char* path = std::getenv("ALBUM_MAKER_SCREENSHOT")) shot.save(path);

        // The effect group: white between and beside its rows of check boxes.
        EXPECT_TRUE(AllWhite(shot, QRect(40, 124, 370, 5))) << "between the two rows";
        EXPECT_TRUE(AllWhite(shot, QRect(36, 100, 8, 50))) << "left of the check boxes";
        // The hint texts are drawn in grey.
        EXPECT_GT(Count(shot, QRect(20, 7, 260, 32), QColor(0x60, 0x60, 0x60), 24), 40);
        EXPECT_GT(Count(shot, QRect(8, 395, 144, 32), QColor(0x60, 0x60, 0x60), 24), 20);
        // The window itself is white where nothing lies.
        EXPECT_TRUE(AllWhite(shot, QRect(2, 170, 25, 5)));

        // The canvas shows the 390 x 248 sample photo shrunk to 346 x 220, centred between white margins.
        const QImage sample =
            QImage::fromData(QByteArray(ReadResource("sample.jpg").chars().data(),
                                        static_cast<qsizetype>(ReadResource("sample.jpg").size())));
        ASSERT_EQ(sample.size(), QSize(390, 248));
        EXPECT_TRUE(AllWhite(shot, QRect(31, 180, 18, 210))) << "left margin";
        EXPECT_TRUE(AllWhite(shot, QRect(401, 180, 18, 210))) << "right margin";
        const QImage shrunk = sample.scaled(346, 220, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        for (const QRect& inPhoto :
             {QRect(20, 20, 30, 30), QRect(158, 95, 30, 30), QRect(290, 160, 30, 30)}) {
            const QColor expected = Mean(shrunk, inPhoto);
            const QColor seen = Mean(shot, inPhoto.translated(30 + 22, 175));
            EXPECT_TRUE(Near(seen, expected, 24))
                << "photo block at " << inPhoto.x() << "," << inPhoto.y() << ": saw "
                << seen.name().toStdString() << ", expected " << expected.name().toStdString();
        }

        // While an album is written the progress group covers the canvas in white, with the red percentage.
        SetVisible(Maker().progressGroup, true);
        const QImage writing = Grab();
        if (const char* path = std::getenv("ALBUM_MAKER_PROGRESS_SCREENSHOT")) writing.save(path);
        EXPECT_TRUE(AllWhite(writing, QRect(40, 190, 370, 50))) << "above the working text";
        EXPECT_TRUE(AllWhite(writing, QRect(40, 335, 370, 50))) << "below the progress bar";
        EXPECT_GT(Count(writing, QRect(292, 250, 40, 24), QColor(Qt::red), 60), 10) << "the red 0%";
        EXPECT_GT(Count(writing, QRect(120, 250, 172, 24), QColor(Qt::black), 80), 40) << "the working text";
        SetVisible(Maker().progressGroup, false);
    });
}

}  // namespace
