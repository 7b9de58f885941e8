#pragma once
// Picture files whose headers claim far more pixels than their bytes hold, and a large well-formed PNG, all
// made in code. Shared by the canvas tests and the slide benchmark.
#include <zlib.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <cstdint>
#include <vector>

#include "platform/bytes.h"

namespace claimed_size {

// A small real JPEG whose frame header is changed to claim width x height pixels; the scan data stays that
// of the small picture.
inline platform::ByteSet JpegClaiming(int width, int height) {
    QImage picture(24, 16, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, y, qRgb(x * 10, y * 15, (x * y) % 256));
    }
    QByteArray file;
    QBuffer buffer(&file);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPEG", 75);
    std::vector<std::uint8_t> bytes(file.begin(), file.end());
    for (std::size_t at = 2; at + 9 < bytes.size(); ++at) {
        if (bytes[at] == 0xFF && bytes[at + 1] == 0xC0) {  // baseline frame: length, precision, height, width
            bytes[at + 5] = static_cast<std::uint8_t>(height >> 8);
            bytes[at + 6] = static_cast<std::uint8_t>(height & 0xFF);
            bytes[at + 7] = static_cast<std::uint8_t>(width >> 8);
            bytes[at + 8] = static_cast<std::uint8_t>(width & 0xFF);
            break;
        }
    }
    return platform::ByteSet(std::move(bytes));
}

// A GIF of a few dozen bytes whose screen and only image claim width x height pixels, with the data of one
// pixel.
inline platform::ByteSet GifClaiming(int width, int height) {
    std::vector<std::uint8_t> out = {'G', 'I', 'F', '8', '9', 'a'};
    const auto word = [&out](int v) {
        out.push_back(static_cast<std::uint8_t>(v & 0xFF));
        out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
    };
    word(width);
    word(height);
    out.insert(out.end(), {0x80, 0, 0});                 // global table of 2 colours
    out.insert(out.end(), {0, 0xC0, 0, 0xFF, 0, 0xFF});  // green, magenta
    out.push_back(0x2C);                                 // the image
    word(0);
    word(0);
    word(width);
    word(height);
    out.push_back(0);
    out.insert(out.end(), {2, 2, 0x44, 0x01, 0});  // 3-bit codes: clear, colour 0, end
    out.push_back(0x3B);
    return platform::ByteSet(std::move(out));
}

// An uncompressed BMP of `fileBytes` bytes whose header claims width x height pixels of `bits` bits: the file
// header, an information header of 40 bytes (or the OS/2 header of 12 when `os2`), a palette for depths of
// 8 bits and less, and then whatever rows fit, of a grey ramp.
inline platform::ByteSet BmpClaiming(int width, int height, int bits, std::size_t fileBytes,
                                     bool os2 = false) {
    std::vector<std::uint8_t> out;
    const auto put = [&out](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    const int colours = bits <= 8 ? 1 << bits : 0;
    const std::uint32_t headerBytes = os2 ? 12 : 40;
    const std::uint32_t paletteBytes = static_cast<std::uint32_t>(colours) * (os2 ? 3 : 4);
    out.insert(out.end(), {'B', 'M'});
    put(static_cast<std::uint32_t>(fileBytes), 4);
    put(0, 4);
    put(14 + headerBytes + paletteBytes, 4);
    put(headerBytes, 4);
    if (os2) {
        put(static_cast<std::uint32_t>(width), 2);
        put(static_cast<std::uint32_t>(height), 2);
        put(1, 2);
        put(static_cast<std::uint32_t>(bits), 2);
    } else {
        put(static_cast<std::uint32_t>(width), 4);
        put(static_cast<std::uint32_t>(height), 4);
        put(1, 2);
        put(static_cast<std::uint32_t>(bits), 2);
        put(0, 4);  // no compression
        put(0, 4);
        put(2835, 4);
        put(2835, 4);
        put(static_cast<std::uint32_t>(colours), 4);
        put(0, 4);
    }
    for (int i = 0; i < colours; ++i) {
        const auto grey = static_cast<std::uint8_t>(i * 255 / std::max(colours - 1, 1));
        out.insert(out.end(), {grey, grey, grey});
        if (!os2) out.push_back(0);
    }
    for (std::size_t i = 0; out.size() < fileBytes; ++i) out.push_back(static_cast<std::uint8_t>(i * 37));
    out.resize(fileBytes);
    return platform::ByteSet(std::move(out));
}

// A well-formed RGB PNG of width x height, its left half red and its right half blue. Written by hand so
// that a large one is quick to make: every row after the first is filtered "same as above" and compresses to
// almost nothing. With `rowsWritten` set, the data ends after that many rows: a header claiming more than
// the file holds.
inline platform::ByteSet LargeRedBluePng(int width, int height, int rowsWritten = -1) {
    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const auto chunk = [&out](const char* type, const std::vector<std::uint8_t>& data) {
        const auto be32 = [&out](std::uint32_t v) {
            for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
        };
        be32(static_cast<std::uint32_t>(data.size()));
        const std::size_t start = out.size();
        out.insert(out.end(), type, type + 4);
        out.insert(out.end(), data.begin(), data.end());
        be32(static_cast<std::uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
    };
    std::vector<std::uint8_t> header;
    for (const int v : {width, height}) {
        for (int shift = 24; shift >= 0; shift -= 8) header.push_back(static_cast<std::uint8_t>(v >> shift));
    }
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no interlace
    chunk("IHDR", header);

    const std::size_t rowBytes = 1 + static_cast<std::size_t>(width) * 3;
    std::vector<std::uint8_t> first(rowBytes, 0);
    for (int x = 0; x < width; ++x) {
        const bool left = x < width / 2;
        first[1 + x * 3] = left ? 255 : 0;
        first[3 + x * 3] = left ? 0 : 255;
    }
    std::vector<std::uint8_t> same(rowBytes, 0);
    same[0] = 2;  // filter "up": each byte as the one above

    z_stream stream{};
    deflateInit(&stream, 1);
    std::vector<std::uint8_t> compressed;
    std::vector<std::uint8_t> piece(1 << 16);
    const auto feed = [&](const std::vector<std::uint8_t>& row, int flush) {
        stream.next_in = const_cast<Bytef*>(row.data());
        stream.avail_in = static_cast<uInt>(row.size());
        do {
            stream.next_out = piece.data();
            stream.avail_out = static_cast<uInt>(piece.size());
            deflate(&stream, flush);
            compressed.insert(compressed.end(), piece.data(),
                              piece.data() + (piece.size() - stream.avail_out));
        } while (stream.avail_out == 0);
    };
    const int rows = rowsWritten < 0 ? height : rowsWritten;
    for (int y = 0; y < rows; ++y) feed(y == 0 ? first : same, y + 1 == rows ? Z_FINISH : Z_NO_FLUSH);
    deflateEnd(&stream);
    chunk("IDAT", compressed);
    chunk("IEND", {});
    return platform::ByteSet(std::move(out));
}

}  // namespace claimed_size
