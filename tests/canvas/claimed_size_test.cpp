// Pictures whose headers claim more pixels than their bytes hold give a white slide and no picture, without
// decoding; large well-formed pictures show.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "album/album_codec.h"
#include "album/album_split.h"
#include "canvas_fixture.h"
#include "claimed_size_pictures.h"

using namespace platform;

namespace {

bool AllWhite(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (!Near(image.pixelColor(x, y), Qt::white, 0)) return false;
        }
    }
    return true;
}

struct ClaimCase {
    const char* name;
    ByteSet (*make)();
};

class HeaderClaims : public CanvasTest, public ::testing::WithParamInterface<ClaimCase> {};

TEST_P(HeaderClaims, GiveAWhiteSlideAndNoPicture) {
    const ByteSet bytes = GetParam().make();
    ASSERT_LT(bytes.size(), 2000u);
    Canvas canvas = MakeCanvas({0, 0, 655, 470}, Encode(Solid(100, 100, Qt::green), "PNG"));
    SetCanvasPicture(canvas, bytes);
    EXPECT_TRUE(GetCanvasPicture(canvas).empty());
    const QImage image = Captured(canvas);
    ASSERT_EQ(image.size(), QSize(655, 470));
    EXPECT_TRUE(AllWhite(image));
    EXPECT_EQ(LoadPicture(bytes), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, HeaderClaims,
    ::testing::Values(ClaimCase{"jpeg_64545x30876", [] { return claimed_size::JpegClaiming(64545, 30876); }},
                      ClaimCase{"jpeg_8000x8000", [] { return claimed_size::JpegClaiming(8000, 8000); }},
                      ClaimCase{"gif_257x65535", [] { return claimed_size::GifClaiming(257, 65535); }},
                      ClaimCase{"gif_65535x65535", [] { return claimed_size::GifClaiming(65535, 65535); }},
                      ClaimCase{"png_16000x16000_of_two_rows",
                                [] { return claimed_size::LargeRedBluePng(16000, 16000, 2); }}),
    [](const auto& p) { return std::string(p.param.name); });

// The pictures of the inputs of tests/fuzz_findings with this extension (each read as a picture file, or
// for ".tvq" as an album whose every picture is tried), each a white slide and no picture.
void ExpectFindingsRefused(const Window& window, const char* extension, int least) {
    const std::filesystem::path findings =
        std::filesystem::path(__FILE__).parent_path().parent_path() / "fuzz_findings";
    int seen = 0;
    for (const auto& entry : std::filesystem::directory_iterator(findings)) {
        if (entry.path().extension() != extension) continue;
        ++seen;
        SCOPED_TRACE(entry.path().filename().string());
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(in)),
                                             std::istreambuf_iterator<char>());
        const ByteSet file{std::vector<std::uint8_t>(data)};
        std::vector<ByteSet> pictures = {file};
        if (std::string(extension) == ".tvq") {
            const PictureList album = SplitBytes(DecompressData(file), ByteSet::FromString(kAlbumSeparator));
            ASSERT_FALSE(album.empty()) << "no album";
            pictures.assign(album.begin(), album.end());
        }
        for (const ByteSet& bytes : pictures) {
            Canvas canvas = CreateCanvas(
                window, {.place = {0, 0, 655, 470}, .picture = Encode(Solid(100, 100, Qt::green), "PNG")});
            SetCanvasPicture(canvas, bytes);
            EXPECT_TRUE(GetCanvasPicture(canvas).empty());
            EXPECT_TRUE(AllWhite(Captured(canvas)));
            EXPECT_EQ(LoadPicture(bytes), 0);
        }
    }
    EXPECT_GE(seen, least) << "the fuzzing findings are missing";
}

// GIFs found by fuzzing whose decoder would fill a huge screen before decoding a pixel: a small frame on a
// screen of 253 x 56327, an image placed far beyond its screen, a screen of no height, a GIF87a screen of 609
// x 36608.
TEST_F(CanvasTest, GifsFillingAHugeScreenAreNotDecoded) {
    ExpectFindingsRefused(window, ".gif", 4);
}

// Albums of a few hundred bytes, each holding an uncompressed BMP of a few hundred kilobytes (mostly zeros)
// that claims up to 16129 x 2049 pixels but holds a small part of its rows: each took seconds and a hundred
// megabytes to decode.
TEST_F(CanvasTest, AlbumsOfBmpsWithoutTheirRowsAreNotDecoded) {
    ExpectFindingsRefused(window, ".tvq", 4);
}

// An uncompressed BMP shows when its file holds every row (the last one perhaps without its padding), and
// is refused when a single byte of its rows is missing.
TEST_F(CanvasTest, UncompressedBmpShowsExactlyWhenItsRowsAreThere) {
    struct Row {
        int width, height, bits;
        std::size_t fileBytes;
        bool shows;
    };
    const Row rows[] = {
        {500, 200, 32, 54 + 2000 * 200, true},
        {500, 200, 32, 54 + 2000 * 199, false},
        {33, 3, 24, 54 + 100 * 2 + 99, true},  // rows of 99 bytes padded to 100, the last one unpadded
        {33, 3, 24, 54 + 100 * 2 + 98, false},
        {70, 5, 1, 54 + 8 + 12 * 5, true},  // two palette colours, rows of 9 bytes padded to 12
        {70, 5, 1, 54 + 8 + 12 * 4 + 8, false},
        {9, 9, 4, 54 + 64 + 8 * 9, true},
        {9, 9, 4, 54 + 64 + 8 * 8 + 4, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.width << " x " << row.height << " x " << row.bits << " in "
                                        << row.fileBytes << " bytes");
        const ByteSet bytes = claimed_size::BmpClaiming(row.width, row.height, row.bits, row.fileBytes);
        Canvas canvas = MakeCanvas({0, 0, 655, 470});
        SetCanvasPicture(canvas, bytes);
        EXPECT_EQ(!GetCanvasPicture(canvas).empty(), row.shows);
        EXPECT_EQ(AllWhite(Captured(canvas)), !row.shows);
    }
}

// The same kinds of files with as many pixels as their bytes hold still show.
TEST_F(CanvasTest, SmallHonestClaimsStillShow) {
    Canvas canvas = MakeCanvas({0, 0, 100, 100});
    SetCanvasPicture(canvas, claimed_size::GifClaiming(1, 1));
    EXPECT_FALSE(GetCanvasPicture(canvas).empty());
    EXPECT_PIXEL(Captured(canvas), 49, 49, QColor(0, 0xC0, 0));
    SetCanvasPicture(canvas, claimed_size::JpegClaiming(24, 16));
    EXPECT_FALSE(GetCanvasPicture(canvas).empty());
    EXPECT_FALSE(AllWhite(Captured(canvas)));
}

// 8000 x 8000 pixels of 32 bits are more than Qt's readers allocate unless told otherwise.
TEST_F(CanvasTest, LargeWellFormedPngShowsFitted) {
    const ByteSet png = claimed_size::LargeRedBluePng(8000, 8000);
    Canvas canvas = MakeCanvas({0, 0, 655, 470});
    SetCanvasPicture(canvas, png);
    EXPECT_EQ(GetCanvasPicture(canvas), png);
    const QImage image = Captured(canvas);
    // Fitted to 470 x 470 at (92, 0).
    EXPECT_PIXEL(image, 95, 10, QColor(Qt::red));
    EXPECT_PIXEL(image, 320, 460, QColor(Qt::red));
    EXPECT_PIXEL(image, 330, 10, QColor(Qt::blue));
    EXPECT_PIXEL(image, 558, 460, QColor(Qt::blue));
    EXPECT_PIXEL(image, 90, 235, QColor(Qt::white));
    EXPECT_PIXEL(image, 563, 235, QColor(Qt::white));

    const PictureHandle whole = LoadPicture(png);
    EXPECT_NE(whole, 0);
    FreePicture(whole);
}

}  // namespace
