/*
 * Builds test images in memory with QImage and packs them into album bytes. The pictures are
 * joined with a separator, compressed into one zlib stream and prefixed by an eight-byte header.
 */
#include "support/pictures.h"

#include <zlib.h>

#include <QBuffer>
#include <QImage>

platform::ByteSet MakePicture(int width, int height, QColor colour, const char* format) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The image is encoded into a memory buffer in the named format, so no file is written.
    image.save(&buffer, format);
    return platform::ByteSet(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

platform::ByteSet MakeAlbumBytes(const std::vector<platform::ByteSet>& pictures) {
    std::vector<std::uint8_t> data;
    for (const auto& picture : pictures) {
        data.insert(data.end(), picture.data(), picture.data() + picture.size());
        // Every picture, the last one too, is followed by the nine separator bytes.
        for (char c : std::string("~!@#$%^&*")) data.push_back(static_cast<std::uint8_t>(c));
    }
    // The header length counts the uncompressed data: pictures of 100 and 200 bytes give 100 + 9 +
    // 200 + 9 = 318, stored low byte first as 3E 01 00 00.
    const auto n = static_cast<std::uint32_t>(data.size());
    std::vector<std::uint8_t> album{0x0D,
                                    0x0F,
                                    0x3E,
                                    0x03,
                                    static_cast<std::uint8_t>(n & 0xFF),
                                    static_cast<std::uint8_t>((n >> 8) & 0xFF),
                                    static_cast<std::uint8_t>((n >> 16) & 0xFF),
                                    static_cast<std::uint8_t>((n >> 24) & 0xFF)};
    // An empty list gives the header alone, with length 0 and no stream.
    if (n > 0) {
        uLongf streamSize = compressBound(n);
        std::vector<std::uint8_t> stream(streamSize);
        // compress2 lowers streamSize to the bytes it really wrote, and only those are appended.
        compress2(stream.data(), &streamSize, data.data(), n, Z_DEFAULT_COMPRESSION);
        album.insert(album.end(), stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(streamSize));
    }
    return platform::ByteSet(std::move(album));
}
