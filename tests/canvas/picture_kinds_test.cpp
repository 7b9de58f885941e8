// Every kind of picture the maker packs, in the forms common tools write, shows on the canvas: icons with BMP
// and with PNG images (several sizes in one file), BMPs of 1, 4, 8, 24 and 32 bits and run-length coded,
// GIF, baseline and progressive JPEG, PNG with alpha. Each file is made at test time by ImageMagick or by
// Qt's own writers (an icon around PNG images by hand, as icon editors store them), and what the decoder
// gives is compared pixel by pixel with ImageMagick's own reading of the same file, laid on white.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/bytes.h"
#include "platform/qt/picture_decoder.h"
#include "support/temp_folder.h"

using namespace platform;

namespace {

const char* const kConvert = "convert-im6.q16";

// A small picture with soft colour changes, a few sharp edges and a gradient band, so that a wrong row order,
// a wrong palette or a shifted row shows.
QImage Source(int width, int height, bool withAlpha) {
    QImage image(width, height, withAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int alpha = withAlpha ? 255 - 200 * x / width : 255;
            image.setPixel(x, y, qRgba(255 * x / width, 255 * y / height, x < width / 2 ? 200 : 40, alpha));
        }
    }
    QPainter painter(&image);
    painter.fillRect(width / 4, height / 4, width / 4, height / 3, QColor(250, 250, 0));
    return image;
}

QByteArray Written(const QImage& image, const char* format, int quality = -1) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format, quality)) << format;
    return bytes;
}

// An icon file whose images are the PNG files given, as icon editors store 256-pixel images (and some tools
// every size): a directory entry for each, then the PNG bytes as they are.
QByteArray IconOfPngs(const std::vector<QImage>& images) {
    std::vector<QByteArray> pngs;
    for (const QImage& image : images) pngs.push_back(Written(image, "PNG"));
    QByteArray file;
    const auto put16 = [&file](int v) { file.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); };
    const auto put32 = [&](std::uint32_t v) {
        put16(static_cast<int>(v & 0xFFFF));
        put16(static_cast<int>(v >> 16));
    };
    put16(0);
    put16(1);  // icon
    put16(static_cast<int>(pngs.size()));
    std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(pngs.size());
    for (std::size_t i = 0; i < pngs.size(); ++i) {
        file.append(char(images[i].width() & 0xFF)).append(char(images[i].height() & 0xFF));  // 256 is 0
        file.append(char(0)).append(char(0));                                                 // colours
        put16(1);                                                                             // planes
        put16(32);                                                                            // bits
        put32(static_cast<std::uint32_t>(pngs[i].size()));
        put32(offset);
        offset += static_cast<std::uint32_t>(pngs[i].size());
    }
    for (const QByteArray& png : pngs) file.append(png);
    return file;
}

// Runs ImageMagick; false when it failed.
bool Convert(const QStringList& arguments, std::string* error) {
    QProcess convert;
    convert.start(kConvert, arguments);
    if (!convert.waitForFinished(60000) || convert.exitStatus() != QProcess::NormalExit ||
        convert.exitCode() != 0) {
        *error = convert.readAllStandardError().toStdString() + convert.errorString().toStdString();
        return false;
    }
    return true;
}

struct KindCase {
    const char* name;
    // Writes the file into the folder and gives its path; the empty text on failure (with a failure added).
    std::function<std::string(const TempFolder&)> make;
    // Checks that the file really is of the form the case names (the bit depth, the coding, the images).
    std::function<bool(const QByteArray&)> isForm;
};

void PrintTo(const KindCase& c, std::ostream* out) {
    *out << c.name;
}

std::string ByQt(const TempFolder& folder, const char* name, const QByteArray& bytes) {
    return folder.write(name, std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

// A source written by Qt as PNG, then turned by ImageMagick into `target` with the options given.
std::string ByImageMagick(const TempFolder& folder, const QImage& source, const QStringList& options,
                          const std::string& target) {
    const std::string input = ByQt(folder, "source.png", Written(source, "PNG"));
    QStringList arguments = {QString::fromStdString(input)};
    arguments += options;
    arguments += QString::fromStdString(folder.file(target));
    std::string error;
    if (!Convert(arguments, &error)) {
        ADD_FAILURE() << "ImageMagick: " << error;
        return {};
    }
    return folder.file(target);
}

std::uint32_t Le(const QByteArray& b, int at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | static_cast<std::uint8_t>(b[at + i]);
    return v;
}

// A BMP of this bit depth and compression (0 none, 1 RLE8, 2 RLE4, 3 bit fields).
std::function<bool(const QByteArray&)> Bmp(int bits, int compression) {
    return [=](const QByteArray& b) {
        return b.startsWith("BM") && b.size() > 34 && static_cast<int>(Le(b, 28, 2)) == bits &&
               static_cast<int>(Le(b, 30, 4)) == compression;
    };
}

// An icon whose first image (the one shown) is a PNG or a BMP, with this many images.
std::function<bool(const QByteArray&)> Icon(bool firstIsPng, int images) {
    return [=](const QByteArray& b) {
        if (b.size() < 22 || Le(b, 0, 2) != 0 || Le(b, 2, 2) != 1 || static_cast<int>(Le(b, 4, 2)) != images)
            return false;
        const auto offset = static_cast<int>(Le(b, 18, 4));
        return b.mid(offset, 4).startsWith("\x89PNG") == firstIsPng;
    };
}

const KindCase kKinds[] = {
    {"ico_bmp_by_qt",
     [](const TempFolder& f) { return ByQt(f, "qt.ico", Written(Source(48, 32, false), "ICO")); },
     Icon(false, 1)},
    {"ico_png_256_and_bmp_48_16_by_imagemagick",
     [](const TempFolder& f) {
         return ByImageMagick(f, Source(256, 256, true), {"-define", "icon:auto-resize=256,48,16"},
                              "multi.ico");
     },
     Icon(true, 3)},
    // A 64 x 64 icon of a few hundred bytes: its PNG image compresses far below one bit a pixel.
    {"ico_png_64_small",
     [](const TempFolder& f) {
         QImage plain(64, 64, QImage::Format_ARGB32);
         plain.fill(QColor(20, 120, 220));
         return ByQt(f, "small.ico", IconOfPngs({plain}));
     },
     [](const QByteArray& b) { return Icon(true, 1)(b) && b.size() < 400; }},
    {"ico_png_every_size",
     [](const TempFolder& f) {
         return ByQt(f, "pngs.ico",
                     IconOfPngs({Source(64, 64, true), Source(32, 32, true), Source(16, 16, true)}));
     },
     Icon(true, 3)},
    {"bmp_1_bit",
     [](const TempFolder& f) {
         return ByImageMagick(f, Source(61, 37, false), {"-monochrome"}, "bmp3:b1.bmp");
     },
     Bmp(1, 0)},
    {"bmp_4_bit",
     [](const TempFolder& f) {
         return ByImageMagick(f, Source(61, 37, false),
                              {"-colors", "12", "-type", "Palette", "-compress", "None"}, "bmp3:b4.bmp");
     },
     Bmp(4, 0)},
    {"bmp_8_bit",
     [](const TempFolder& f) {
         return ByImageMagick(f, Source(61, 37, false),
                              {"-colors", "200", "-type", "Palette", "-compress", "None"}, "bmp3:b8.bmp");
     },
     Bmp(8, 0)},
    {"bmp_8_bit_rle",
     [](const TempFolder& f) {
         return ByImageMagick(f, Source(61, 37, false),
                              {"-colors", "200", "-type", "Palette", "-compress", "RLE"}, "bmp3:rle8.bmp");
     },
     Bmp(8, 1)},
    {"bmp_24_bit_by_qt",
     [](const TempFolder& f) { return ByQt(f, "b24.bmp", Written(Source(61, 37, false), "BMP")); },
     Bmp(24, 0)},
    {"bmp_24_bit_by_imagemagick",
     [](const TempFolder& f) {
         return ByImageMagick(f, Source(61, 37, false), {"-type", "TrueColor"}, "bmp3:b24.bmp");
     },
     Bmp(24, 0)},
    {"bmp_32_bit_with_alpha",
     [](const TempFolder& f) {
         return ByImageMagick(f, Source(61, 37, true), {"-define", "bmp:format=bmp4"}, "b32.bmp");
     },
     Bmp(32, 3)},
    {"gif", [](const TempFolder& f) { return ByImageMagick(f, Source(61, 37, false), {}, "a.gif"); },
     [](const QByteArray& b) { return b.startsWith("GIF8"); }},
    {"jpeg_baseline_by_qt",
     [](const TempFolder& f) { return ByQt(f, "base.jpg", Written(Source(61, 37, false), "JPEG", 95)); },
     [](const QByteArray& b) { return b.startsWith("\xFF\xD8") && b.contains("\xFF\xC0"); }},
    {"jpeg_progressive",
     [](const TempFolder& f) {
         return ByImageMagick(f, Source(61, 37, false), {"-quality", "95", "-interlace", "Plane"},
                              "prog.jpg");
     },
     [](const QByteArray& b) { return b.startsWith("\xFF\xD8") && b.contains("\xFF\xC2"); }},
    {"png_with_alpha",
     [](const TempFolder& f) { return ByQt(f, "alpha.png", Written(Source(61, 37, true), "PNG")); },
     [](const QByteArray& b) { return b.startsWith("\x89PNG") && b[25] == 6; }},  // colour type RGBA
};

class PictureKinds : public ::testing::TestWithParam<KindCase> {};

// The largest difference of one colour channel between two pictures of the same size.
int LargestDifference(const QImage& a, const QImage& b) {
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return largest;
}

TEST_P(PictureKinds, ShowsAsImageMagickReadsIt) {
    TempFolder folder;
    const std::string path = GetParam().make(folder);
    ASSERT_FALSE(path.empty());
    const ByteSet bytes = folder.read(path.substr(folder.path().size() + 1));
    const QByteArray raw(bytes.chars().data(), static_cast<qsizetype>(bytes.size()));
    ASSERT_TRUE(GetParam().isForm(raw)) << "the file is not of the form the case names";

    // ImageMagick's reading of the file's first image, laid on white.
    const std::string reference = folder.file("reference.png");
    std::string error;
    ASSERT_TRUE(Convert({QString::fromStdString(path) + "[0]", "-background", "white", "-alpha", "remove",
                         "-alpha", "off", "-type", "TrueColor", QString::fromStdString(reference)},
                        &error))
        << error;
    const QImage expected = QImage(QString::fromStdString(reference)).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(expected.isNull());

    // JPEG decoders may differ by a few levels; every other kind is decoded exactly.
    const int allowed = std::string(GetParam().name).rfind("jpeg", 0) == 0 ? 12 : 2;
    const QImage whole = detail::DecodePicture(bytes);
    ASSERT_FALSE(whole.isNull()) << "not decoded: a white slide";
    ASSERT_EQ(whole.size(), expected.size());
    EXPECT_LE(LargestDifference(whole, expected), allowed);

    // As the canvas asks for it: fitted into the player's canvas.
    const detail::FittedPicture fitted = detail::DecodeFittedPicture(bytes, QSize(655, 470));
    ASSERT_FALSE(fitted.image.isNull()) << "not decoded for the canvas: a white slide";
    EXPECT_EQ(fitted.fullSize, expected.size());
    // Every picture here fits the canvas: it is shown at its own size.
    ASSERT_EQ(fitted.image.size(), expected.size());
    EXPECT_LE(LargestDifference(fitted.image, expected), allowed);
}

INSTANTIATE_TEST_SUITE_P(Files, PictureKinds, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<KindCase>& param) {
                             return std::string(param.param.name);
                         });

}  // namespace
