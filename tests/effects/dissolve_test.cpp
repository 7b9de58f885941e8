// The dissolve on the real player and maker windows: how many random numbers a run draws, the picture it
// leaves (every whole 4 x 4 block in its place, the strips no block covers white), the order in which blocks
// appear, the player's canvas filling the client area, and the cases where a run cannot dissolve (minimised
// window, canvas under one block, canvas resized or window closed while events are handled).
#include "effects/dissolve.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QPoint>
#include <QTimer>
#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "effects/canvas_frames.h"
#include "effects/stage.h"
#include "maker/maker_window.h"
#include "maker/preview_stage.h"
#include "platform/canvas.h"
#include "platform/component.h"
#include "platform/random.h"
#include "platform/window.h"
#include "player/player_stage.h"
#include "player/player_window.h"
#include "support/maker_fixture.h"
#include "support/pictures.h"
#include "support/player_fixture.h"
#include "support/recording_pacer.h"

using namespace platform;

namespace {

constexpr QRgb kWhite = 0xFFFFFFFF;

// A picture whose every pixel tells where it lies, with no white pixel, so that a block out of place shows.
QImage PatternImage(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x % 256, y % 256, 100 + (x / 256) * 50 + (y / 256) * 10));
    }
    return image;
}

// What the dissolve leaves of a picture of the canvas's size: the picture where whole blocks cover it, white
// in the last W mod 4 pixel columns and the last H mod 4 pixel rows.
QImage Dissolved(const QImage& picture) {
    QImage expected = picture.convertToFormat(QImage::Format_RGB32);
    const int coveredWidth = picture.width() / 4 * 4;
    const int coveredHeight = picture.height() / 4 * 4;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (x >= coveredWidth || y >= coveredHeight) expected.setPixel(x, y, kWhite);
        }
    }
    return expected;
}

bool AllWhite(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != kWhite) return false;
        }
    }
    return true;
}

// The generator's next three numbers.
std::array<int, 3> NextNumbers() {
    return {RandomInteger(0, 32767), RandomInteger(0, 32767), RandomInteger(0, 32767)};
}

// Seeded with `seed`, the generator gives `next` after `draws` numbers: the run in between drew exactly that
// many.
void ExpectDrawsSinceSeed(unsigned seed, long draws, const std::array<int, 3>& next) {
    SeedRandom(seed);
    for (long n = 0; n < draws; ++n) RandomInteger(0, 32767);
    EXPECT_EQ(NextNumbers(), next) << "the run did not draw exactly " << draws << " random numbers";
}

class DissolvePlayerTest : public PlayerTest {
  protected:
    // Sizes the player window so that its client area is width x height, and lets its layout run.
    static void SizeClientArea(int width, int height) {
        const Window window = Player().window;
        const int frameWidth = GetWidth(window) - GetClientWidth(window);
        const int frameHeight = GetHeight(window) - GetClientHeight(window);
        MoveComponent(window, kOmit, kOmit, width + frameWidth, height + frameHeight);
        QCoreApplication::processEvents();
        ASSERT_EQ(GetClientWidth(window), width);
        ASSERT_EQ(GetClientHeight(window), height);
    }
    // What the slide tick does before the effect: the slide becomes the canvas's background picture.
    static void ShowSlide(const ByteSet& slide) { SetCanvasPicture(Player().canvas, slide); }
};

TEST_F(DissolvePlayerTest, DrawsFourNumbersForEachFifthOfTheWindowsOuterPixels) {
    ASSERT_EQ(GetWidth(Player().window), 660);
    ASSERT_EQ(GetHeight(Player().window), 470);
    ShowSlide(PngBytes(PatternImage(300, 200)));
    SeedRandom(4711);
    effects::PlayEffectDissolve(PlayerStage());
    // 62040 exchanges of four draws each.
    ExpectDrawsSinceSeed(4711, 248160, NextNumbers());
}

struct ClientCase {
    int width;
    int height;
};

class DissolveClientAreaTest : public DissolvePlayerTest, public ::testing::WithParamInterface<ClientCase> {};

// Whatever the sizes, each whole block lands in its own place; W mod 4 columns at the right and H mod 4 rows
// at the bottom stay white. 653 x 438 is a grid of 109 rows and 163 columns: one white column, two white
// rows.
TEST_P(DissolveClientAreaTest, RevealsTheSlideOverTheClientAreaWithWhiteStripsWhereNoBlockFits) {
    const ClientCase c = GetParam();
    SizeClientArea(c.width, c.height);
    const QImage slide = PatternImage(c.width, c.height);
    ShowSlide(PngBytes(slide));
    const Window window = Player().window;
    const qsizetype widgets = WidgetsInWindow(window);

    CanvasFrameRecorder recorder(PlayerStage(), false);
    effects::PlayEffectDissolve(PlayerStage());

    // The slide is revealed in a single event step after the canvas was cleared, and no pause.
    const std::vector<std::pair<PacingKind, int>> steps{{PacingKind::ProcessEvents, 0}};
    EXPECT_EQ(recorder.steps(), steps);
    ASSERT_EQ(recorder.frames().size(), 1u);
    EXPECT_EQ(recorder.frames()[0].rect, (Rect{0, 0, c.width, c.height}));

    EXPECT_EQ(GetRect(Player().canvas), (Rect{0, 0, c.width, c.height}));
    EXPECT_TRUE(IsVisible(Player().canvas));
    EXPECT_FALSE(IsVisible(Player().box));
    EXPECT_TRUE(GetCanvasPicture(Player().canvas).empty());
    EXPECT_EQ(WidgetsInWindow(window), widgets) << "the copy of the canvas was left behind";
    const QImage shown = CanvasImage(Player().canvas);
    ASSERT_EQ(shown.size(), QSize(c.width, c.height));
    EXPECT_TRUE(shown == Dissolved(slide));
}

INSTANTIATE_TEST_SUITE_P(
    ClientAreas, DissolveClientAreaTest,
    ::testing::Values(ClientCase{.width = 653, .height = 438}, ClientCase{.width = 652, .height = 440},
                      ClientCase{.width = 654, .height = 437}, ClientCase{.width = 655, .height = 439},
                      ClientCase{.width = 4, .height = 4}, ClientCase{.width = 7, .height = 5}));

TEST_F(DissolvePlayerTest, TheCanvasStaysOverTheClientAreaUntilTheWindowLaysItOutAgain) {
    ShowSlide(PngBytes(PatternImage(300, 200)));
    effects::PlayEffectDissolve(PlayerStage());
    const Window window = Player().window;
    EXPECT_EQ(GetRect(Player().canvas), (Rect{0, 0, GetClientWidth(window), GetClientHeight(window)}));
    // Events that wait to be handled do not lay it out again.
    QCoreApplication::processEvents();
    EXPECT_EQ(GetRect(Player().canvas), (Rect{0, 0, GetClientWidth(window), GetClientHeight(window)}));

    MoveComponent(window, kOmit, kOmit, 700, 500);
    QCoreApplication::processEvents();
    EXPECT_EQ(GetRect(Player().canvas), (Rect{0, -15, 695, 500}));
}

TEST_F(DissolvePlayerTest, DoesNothingWhileTheWindowIsMinimised) {
    ShowSlide(PngBytes(PatternImage(300, 200)));
    const QImage before = CanvasImage(Player().canvas);
    const Rect place = GetRect(Player().canvas);
    SetWindowState(Player().window, WindowState::Minimised);
    QCoreApplication::processEvents();
    ASSERT_EQ(GetClientWidth(Player().window), 0);

    CanvasFrameRecorder recorder(PlayerStage(), false);
    SeedRandom(99);
    effects::PlayEffectDissolve(PlayerStage());

    EXPECT_TRUE(recorder.frames().empty());
    ExpectDrawsSinceSeed(99, 0, NextNumbers());
    EXPECT_EQ(GetRect(Player().canvas), place);
    EXPECT_EQ(GetCanvasPicture(Player().canvas), PngBytes(PatternImage(300, 200)));
    EXPECT_TRUE(CanvasImage(Player().canvas) == before);
}

TEST_F(DissolvePlayerTest, AnUndecodableSlideGivesWhiteBlocksOnAWhiteCanvas) {
    ShowSlide(ByteSet::FromString("not a picture at all"));
    ASSERT_TRUE(GetCanvasPicture(Player().canvas).empty());
    const qsizetype widgets = WidgetsInWindow(Player().window);

    effects::PlayEffectDissolve(PlayerStage());

    const QImage shown = CanvasImage(Player().canvas);
    EXPECT_EQ(shown.size(), QSize(GetClientWidth(Player().window), GetClientHeight(Player().window)));
    EXPECT_TRUE(AllWhite(shown));
    EXPECT_TRUE(IsVisible(Player().canvas));
    EXPECT_EQ(WidgetsInWindow(Player().window), widgets);
}

// A client area under one block wide or high has no whole block to dissolve: the run fills the client area
// with the canvas as always and leaves the slide showing, without shuffling or copying anything.
TEST_F(DissolvePlayerTest, ACanvasUnderOneBlockKeepsShowingTheSlide) {
    for (const ClientCase c : {ClientCase{.width = 3, .height = 200}, ClientCase{.width = 200, .height = 3},
                               ClientCase{.width = 1, .height = 1}}) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        SizeClientArea(c.width, c.height);
        const ByteSet slide = MakePicture(c.width, c.height, Qt::red);
        ShowSlide(slide);
        const qsizetype widgets = WidgetsInWindow(Player().window);

        CanvasFrameRecorder recorder(PlayerStage(), false);
        SeedRandom(7);
        effects::PlayEffectDissolve(PlayerStage());

        EXPECT_TRUE(recorder.frames().empty());
        ExpectDrawsSinceSeed(7, 0, NextNumbers());
        EXPECT_EQ(GetRect(Player().canvas), (Rect{0, 0, c.width, c.height}));
        EXPECT_TRUE(IsVisible(Player().canvas));
        EXPECT_EQ(GetCanvasPicture(Player().canvas), slide);
        const QImage shown = CanvasImage(Player().canvas);
        ASSERT_EQ(shown.size(), QSize(c.width, c.height));
        EXPECT_EQ(shown.pixel(c.width - 1, c.height - 1), qRgb(255, 0, 0));
        EXPECT_EQ(WidgetsInWindow(Player().window), widgets);
    }
}

// A resize handled in the event step after the canvas was cleared lays the canvas out anew, so that the
// blocks laid out for the old size no longer fit it: the run shows the slide at once, laid out for the new
// size, and never reaches past its grid.
TEST_F(DissolvePlayerTest, ACanvasResizedWhileEventsAreHandledShowsTheSlideLaidOutAnew) {
    for (const ClientCase outer :
         {ClientCase{.width = 900, .height = 640}, ClientCase{.width = 300, .height = 200}}) {
        SCOPED_TRACE(std::to_string(outer.width) + " x " + std::to_string(outer.height));
        SizeClientArea(600, 400);
        const ByteSet slide = PngBytes(PatternImage(600, 400));
        ShowSlide(slide);
        const qsizetype widgets = WidgetsInWindow(Player().window);
        QTimer::singleShot(
            0, [outer] { MoveComponent(Player().window, kOmit, kOmit, outer.width, outer.height); });

        effects::PlayEffectDissolve(PlayerStage());

        EXPECT_EQ(GetRect(Player().canvas), (Rect{0, -15, outer.width - 5, outer.height}));
        EXPECT_TRUE(IsVisible(Player().canvas));
        EXPECT_EQ(GetCanvasPicture(Player().canvas), slide);
        const QImage shown = CanvasImage(Player().canvas);
        SetCanvasPicture(Player().canvas, slide);
        EXPECT_TRUE(shown == CanvasImage(Player().canvas)) << "the slide is not laid out for the new size";
        EXPECT_EQ(WidgetsInWindow(Player().window), widgets);
    }
}

// The preview.

class DissolvePreviewTest : public MakerTest {
  protected:
    // The maker canvas's design picture as the canvas shows it when the maker opens.
    static QImage DesignImage() { return CanvasImage(Maker().canvas); }
};

TEST_F(DissolvePreviewTest, RevealsTheDesignPictureRowByRowWithTenMillisecondPauses) {
    RunMaker([] {
        const effects::Stage stage = PreviewStage();
        const QImage design = DesignImage();
        ASSERT_EQ(design.size(), QSize(390, 220));
        const qsizetype widgets = WidgetsInWindow(stage.window);

        CanvasFrameRecorder recorder(stage, true);
        SeedRandom(2024);
        effects::PreviewEffectDissolve(PreviewStage());
        // 50000 exchanges of four draws each.
        ExpectDrawsSinceSeed(2024, 200000, NextNumbers());

        // The cleared canvas is painted once, then each of the 55 rows of blocks is followed by a pause.
        std::vector<std::pair<PacingKind, int>> steps{{PacingKind::Repaint, 0}};
        steps.insert(steps.end(), 55, {PacingKind::Sleep, 10});
        EXPECT_EQ(recorder.steps(), steps);
        ASSERT_EQ(recorder.frames().size(), 56u);
        EXPECT_TRUE(AllWhite(recorder.frames()[0].image));

        // Each of the 5335 blocks (55 rows of 97) shows either white or its own part of the picture; the
        // picture's blocks come a row of the grid (97 blocks) at a time, in shuffled order, scattered over
        // the canvas.
        const auto blockShows = [](const QImage& image, const QImage& source, int row, int col) {
            for (int y = 4 * row; y < 4 * row + 4; ++y) {
                for (int x = 4 * col; x < 4 * col + 4; ++x) {
                    if (image.pixel(x, y) != source.pixel(x, y)) return false;
                }
            }
            return true;
        };
        QImage blank(design.size(), QImage::Format_RGB32);
        blank.fill(kWhite);
        int pictureBlocks = 0;
        for (int row = 0; row < 55; ++row) {
            for (int col = 0; col < 97; ++col) pictureBlocks += blockShows(blank, design, row, col) ? 0 : 1;
        }
        ASSERT_GT(pictureBlocks, 4000);
        int revealedBefore = 0;
        for (int pause = 1; pause <= 55; ++pause) {
            const QImage& image = recorder.frames()[static_cast<std::size_t>(pause)].image;
            int revealed = 0;
            std::set<int> rowsRevealed;
            for (int row = 0; row < 55; ++row) {
                for (int col = 0; col < 97; ++col) {
                    const bool isPicture = !blockShows(blank, design, row, col);
                    const bool shown = blockShows(image, design, row, col);
                    ASSERT_TRUE(shown || blockShows(image, blank, row, col))
                        << "block " << row << ", " << col;
                    if (isPicture && shown) {
                        ++revealed;
                        rowsRevealed.insert(row);
                    }
                }
            }
            EXPECT_LE(revealed - revealedBefore, 97) << "after row " << pause;
            EXPECT_GE(revealed, revealedBefore);
            if (pause == 1) {
                EXPECT_GT(rowsRevealed.size(), 30u) << "the first blocks are not scattered";
            }
            if (pause == 27) {
                EXPECT_GT(revealed, pictureBlocks * 35 / 100);
                EXPECT_LT(revealed, pictureBlocks * 65 / 100);
            }
            revealedBefore = revealed;
        }
        EXPECT_EQ(revealedBefore, pictureBlocks);

        // 390 = 4 · 97 + 2: the rightmost two pixel columns stay white; 220 = 4 · 55 leaves no white rows.
        EXPECT_TRUE(CanvasImage(stage.canvas) == Dissolved(design));
        EXPECT_EQ(GetRect(stage.canvas), (Rect{30, 175, 390, 220}));
        EXPECT_TRUE(IsVisible(stage.canvas));
        EXPECT_FALSE(IsVisible(stage.box));
        EXPECT_TRUE(GetCanvasPicture(stage.canvas).empty());
        EXPECT_EQ(WidgetsInWindow(stage.window), widgets);
    });
}

// The order of the blocks as the generator's formula fixes it for a seed: the grid of block corners, row by
// row, after the exchanges, each drawing a column, a row, a column and a row from the run time's generator
// (state := state · 214013 + 2531011, the number its bits 16 to 30, a draw low + number mod the span).
std::vector<std::vector<QPoint>> ShuffledBlocks(unsigned seed, int rows, int cols, int exchanges) {
    std::vector<std::vector<QPoint>> grid(static_cast<std::size_t>(rows));
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < cols; ++col)
            grid[static_cast<std::size_t>(row)].emplace_back(4 * col, 4 * row);
    }
    std::uint32_t state = seed;
    const auto draw = [&state](int high) {
        state = state * 214013u + 2531011u;
        return static_cast<std::size_t>(((state >> 16) & 0x7FFFu) % static_cast<std::uint32_t>(high));
    };
    for (int n = 0; n < exchanges; ++n) {
        const std::size_t col1 = draw(cols), row1 = draw(rows), col2 = draw(cols), row2 = draw(rows);
        std::swap(grid[row1][col1], grid[row2][col2]);
    }
    return grid;
}

// With a fixed seed the pause after each row of the grid shows exactly the blocks of the rows read so far:
// the grid is read row by row, and the blocks of a row are those the exchanges put there.
TEST_F(DissolvePreviewTest, RevealsTheShuffledGridRowByRowForAFixedSeed) {
    RunMaker([] {
        const effects::Stage stage = PreviewStage();
        const QImage design = DesignImage();
        CanvasFrameRecorder recorder(stage, true);
        SeedRandom(31337);
        effects::PreviewEffectDissolve(PreviewStage());
        ASSERT_EQ(recorder.frames().size(), 56u);

        const std::vector<std::vector<QPoint>> grid = ShuffledBlocks(31337, 55, 97, 50000);
        QImage expected(design.size(), QImage::Format_RGB32);
        expected.fill(kWhite);
        for (std::size_t row = 0; row < grid.size(); ++row) {
            for (const QPoint& corner : grid[row]) {
                for (int y = corner.y(); y < corner.y() + 4; ++y) {
                    for (int x = corner.x(); x < corner.x() + 4; ++x)
                        expected.setPixel(x, y, design.pixel(x, y));
                }
            }
            ASSERT_TRUE(recorder.frames()[row + 1].image == expected) << "after row " << row + 1;
        }
    });
}

// Whatever an earlier preview left on the canvas, the dissolve reveals the maker's sample photo.
TEST_F(DissolvePreviewTest, RevealsTheDesignPictureWhateverTheCanvasShowed) {
    RunMaker([] {
        const effects::Stage stage = PreviewStage();
        const QImage expected = Dissolved(DesignImage());
        struct Before {
            const char* name;
            void (*prepare)();
        };
        const Before cases[] = {
            {"another picture", [] { SetCanvasPicture(Maker().canvas, MakePicture(390, 220, Qt::blue)); }},
            {"no picture", [] { SetCanvasPicture(Maker().canvas, {}); }},
            {"what a dissolve left", [] { effects::PreviewEffectDissolve(PreviewStage()); }},
        };
        RecordingPacer pacer;
        const PacerInUse inUse(stage.window, pacer);
        for (const Before& before : cases) {
            SCOPED_TRACE(before.name);
            before.prepare();
            effects::PreviewEffectDissolve(PreviewStage());
            EXPECT_TRUE(CanvasImage(stage.canvas) == expected);
        }
    });
}

}  // namespace
