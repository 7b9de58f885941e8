// Writes the fuzzing target's seed corpus into a folder: small pictures of the five kinds that the maker
// packs, and albums made of them by the album writer (among them one with an unreadable picture, one whose
// stored length is half its real length, and the album of no pictures).
//   make_seed_corpus <folder>
#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <fstream>
#include <string>
#include <vector>

#include "album/album_codec.h"
#include "album/album_split.h"

namespace {

QImage Drawing(int width, int height, bool transparent) {
    QImage image(width, height, transparent ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    image.fill(transparent ? Qt::transparent : Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(200, 40, 40));
    painter.drawEllipse(QRect(1, 1, width / 2, height / 2));
    painter.setBrush(QColor(30, 90, 200));
    painter.drawRect(QRect(width / 3, height / 3, width / 2, height / 2));
    return image;
}

std::string Encode(const QImage& image, const char* format, int quality = -1) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes.toStdString();
}

// A GIF of 2 x 2 pixels in two colours, by hand: Qt reads GIF but does not write it.
std::string Gif() {
    const unsigned char bytes[] = {'G',  'I', 'F',  '8',  '9',  'a',  2,   0, 2, 0,
                                   0x80, 0,   0,                                     // screen, 2 colours
                                   0xFF, 0,   0,    0,    0,    0xFF,                // red, blue
                                   0x2C, 0,   0,    0,    0,    2,    0,   2, 0, 0,  // image 2 x 2
                                   2,    3,   0x84, 0x1D, 0x05, 0,    0x3B};         // LZW data, end
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

void Write(const std::string& folder, const std::string& name, const std::string& bytes) {
    std::ofstream(folder + "/" + name, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string AlbumOf(const std::vector<std::string>& pictures) {
    std::string data;
    for (const std::string& picture : pictures) data += picture + std::string(kAlbumSeparator);
    return std::string(CompressData(platform::ByteSet::FromString(data)).chars());
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication application(argc, argv);
    if (argc < 2) return 2;
    const std::string folder = argv[1];
    const std::string jpeg = Encode(Drawing(24, 16, false), "JPG", 60);
    const std::string png = Encode(Drawing(16, 12, true), "PNG");
    const std::string bmp = Encode(Drawing(8, 6, false), "BMP");
    const std::string ico = Encode(Drawing(16, 16, true), "ICO");
    const std::string gif = Gif();
    Write(folder, "picture.jpg", jpeg);
    Write(folder, "picture.png", png);
    Write(folder, "picture.bmp", bmp);
    Write(folder, "picture.ico", ico);
    Write(folder, "picture.gif", gif);
    Write(folder, "album-five-kinds.tvq", AlbumOf({jpeg, png, gif, bmp, ico}));
    Write(folder, "album-unreadable-first.tvq", AlbumOf({"", jpeg}));
    Write(folder, "album-of-no-files.tvq", std::string(CompressData(platform::ByteSet()).chars()));
    // Stored length half the real one: still read whole.
    std::string half = AlbumOf({bmp, gif});
    const std::uint32_t real =
        static_cast<std::uint32_t>(bmp.size() + gif.size() + 2 * kAlbumSeparator.size());
    for (int i = 0; i < 4; ++i) half[4 + i] = static_cast<char>(((real / 2) >> (8 * i)) & 0xFF);
    Write(folder, "album-half-length.tvq", half);
    return 0;
}
