#include "platform/qt/picture_decoder.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

namespace platform::detail {
namespace {

// Lays a picture with transparent pixels on white; opaque pictures come back as RGB32 unchanged.
QImage Opaque(QImage image) {
    if (image.isNull()) return image;
    if (!image.hasAlphaChannel()) {
        if (image.format() != QImage::Format_RGB32) image.convertTo(QImage::Format_RGB32);
        return image;
    }
    QImage flat(image.size(), QImage::Format_RGB32);
    if (flat.isNull()) return {};
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
    return flat;
}

// The largest picture decoded, in pixels: photographs and panoramas of current cameras, up to 16384 x 16384.
constexpr qint64 kMostPixels = 16384LL * 16384;
// The most bytes per pixel that an image reader makes (16-bit channels with alpha).
constexpr qint64 kMostBytesPerPixel = 8;

// Whether a JPEG's frame is arithmetic coded; false for Huffman coding, and when no frame header is found.
bool IsArithmeticJpeg(const ByteSet& file) {
    const std::uint8_t* bytes = file.data();
    std::size_t at = 2;  // past the start-of-image marker
    while (at + 4 <= file.size()) {
        if (bytes[at] != 0xFF) return false;
        const std::uint8_t marker = bytes[at + 1];
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) return false;  // scan data or end before any frame header
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) return marker >= 0xC9;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // markers without a length
            at += 2;
            continue;
        }
        at += 2 + (static_cast<std::size_t>(bytes[at + 2]) << 8 | bytes[at + 3]);
    }
    return false;
}

// The least number of bytes of an uncompressed BMP of the claimed size: its two headers, its palette (the
// colours the header counts, or all of its depth), then every row padded to four bytes (the last one perhaps
// without its padding), at the bit depth its header gives. The pixel data's offset is not counted: some
// writers set it oddly. Nothing for a run-length coded BMP or a header too short to tell.
std::optional<qint64> UncompressedBmpBytes(const ByteSet& file, QSize claimed) {
    const std::uint8_t* b = file.data();
    if (file.size() < 18) return std::nullopt;
    const std::uint32_t headerSize =
        b[14] | b[15] << 8 | b[16] << 16 | static_cast<std::uint32_t>(b[17]) << 24;
    int bits = 0;
    std::uint32_t compression = 0;
    std::uint32_t colours = 0;
    int colourBytes = 4;
    if (headerSize == 12 && file.size() >= 26) {  // the OS/2 header: never compressed, colours of 3 bytes
        bits = b[24] | b[25] << 8;
        colourBytes = 3;
    } else if (headerSize >= 40 && file.size() >= 50) {
        bits = b[28] | b[29] << 8;
        compression = b[30] | b[31] << 8 | b[32] << 16 | static_cast<std::uint32_t>(b[33]) << 24;
        colours = b[46] | b[47] << 8 | b[48] << 16 | static_cast<std::uint32_t>(b[49]) << 24;
    } else {
        return std::nullopt;
    }
    if (bits <= 8 && colours == 0) colours = 1U << std::max(bits, 1);
    if (bits > 8) colours = 0;  // colours counted for a deeper picture are only a hint; none need be there
    // 0: plain rows; 3 and 6: plain rows whose channels the header's masks place.
    if (compression != 0 && compression != 3 && compression != 6) return std::nullopt;
    // Some writers leave out the padding of the last row.
    const qint64 rowBits = static_cast<qint64>(claimed.width()) * std::max(bits, 1);
    const qint64 stride = (rowBits + 31) / 32 * 4;
    const qint64 palette = static_cast<qint64>(std::min<std::uint32_t>(colours, 256)) * colourBytes;
    return 14 + static_cast<qint64>(headerSize) + palette + stride * (claimed.height() - 1) +
           (rowBits + 7) / 8;
}

// The most pixels that one byte of a file of the format can stand for, by the way the format stores them;
// 0 where the format sets no such bound.
qint64 PixelsPerByteAtMost(const QByteArray& format, const ByteSet& bytes) {
    // Huffman coding gives every 8 x 8 block of a scan at least one bit. Arithmetic coding has no such
    // floor; the largest size bounds it.
    if (format == "jpeg") return IsArithmeticJpeg(bytes) ? 0 : 64 * 8;
    // Deflate makes at most 1032 bytes of one, and a pixel takes at least one bit.
    if (format == "png") return 1032 * 8;
    // A 12-bit LZW code stands for at most 4096 pixels.
    if (format == "gif") return 4096 * 8 / 12 + 1;
    // Run-length coding: two bytes for a run of at most 255 pixels. (Uncompressed rows are checked whole.)
    if (format == "bmp") return 128;
    // An icon's directory gives each image at most 256 x 256 pixels.
    if (format == "ico" || format == "cur") return 0;
    // Netpbm, XBM, XPM: at least one bit of the file for each pixel.
    return 8;
}

// The size a GIF decoder makes its picture: the logical screen of the header, grown to take in every frame's
// place and size. Qt's reader reports neither (it gives the first frame's width and some height), yet it
// fills a picture of this size before it decodes a pixel, so a 30-byte file claiming a 253 x 56327 screen
// costs seconds. Reads as far as the bytes go.
QSize GifPictureSize(const ByteSet& file) {
    const std::uint8_t* bytes = file.data();
    const std::size_t size = file.size();
    const auto word = [bytes](std::size_t at) { return static_cast<int>(bytes[at] | (bytes[at + 1] << 8)); };
    if (size < 13) return {};
    int width = word(6);
    int height = word(8);
    std::size_t at = 13;
    if (bytes[10] & 0x80) at += 3 * (std::size_t{2} << (bytes[10] & 7));  // global colour table
    // Skips a run of data sub-blocks, ending past its empty block; false when the bytes end first.
    const auto skipSubBlocks = [&] {
        while (at < size) {
            const std::size_t length = bytes[at];
            at += 1 + length;
            if (length == 0) return true;
        }
        return false;
    };
    while (at < size) {
        const std::uint8_t block = bytes[at];
        if (block == 0x21) {  // extension: label, then sub-blocks
            at += 2;
            if (!skipSubBlocks()) break;
        } else if (block == 0x2C && at + 10 <= size) {  // image descriptor
            width = std::max(width, word(at + 1) + word(at + 5));
            height = std::max(height, word(at + 3) + word(at + 7));
            const std::uint8_t flags = bytes[at + 9];
            at += 10;
            if (flags & 0x80) at += 3 * (std::size_t{2} << (flags & 7));  // local colour table
            at += 1;                                                      // LZW minimum code size
            if (!skipSubBlocks()) break;
        } else {
            break;  // the trailer, or bytes that are no GIF block
        }
    }
    return {width, height};
}

// Whether the bytes of a picture file can hold a picture of the size its header claims: not larger than the
// largest picture decoded, and no more pixels than its bytes can stand for. Decided before any decoding, so
// that a small file claiming a huge picture costs nothing.
bool CanHold(const ByteSet& bytes, const QByteArray& format, QSize claimed) {
    if (format == "gif") claimed = claimed.expandedTo(GifPictureSize(bytes));
    if (claimed.isEmpty()) return false;
    const qint64 pixels = static_cast<qint64>(claimed.width()) * claimed.height();
    if (pixels > kMostPixels) return false;
    if (format == "bmp") {
        // Every row of an uncompressed BMP is stored: a file too short for them claims more than it holds.
        if (const auto least = UncompressedBmpBytes(bytes, claimed)) {
            return *least <= static_cast<qint64>(bytes.size());
        }
    }
    const qint64 perByte = PixelsPerByteAtMost(format, bytes);
    return perByte == 0 || pixels <= static_cast<qint64>(bytes.size()) * perByte;
}

// Reads the bytes through Qt's image readers without copying them. While it lives, the readers may allocate
// what the picture's claimed size needs (the limit is shared by every reader, an icon's inner reader
// included).
class PictureReader {
  public:
    explicit PictureReader(const ByteSet& bytes)
        : data_(QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                        static_cast<qsizetype>(bytes.size()))),
          buffer_(&data_),
          previousLimit_(QImageReader::allocationLimit()) {
        buffer_.open(QIODevice::ReadOnly);
        reader_.setDevice(&buffer_);
        // Asked first, while the device stands at the file's start: the icon reader recognises its file
        // from there only, and asking for the size moves the device on (it would then name no format, and
        // a small icon of PNG images would be measured as something far less dense).
        format_ = reader_.format();
    }
    ~PictureReader() { QImageReader::setAllocationLimit(previousLimit_); }
    PictureReader(const PictureReader&) = delete;
    PictureReader& operator=(const PictureReader&) = delete;

    QImageReader& reader() { return reader_; }
    // The format the readers recognised in the bytes ("jpeg", "png", "gif", "bmp", "ico", ...), empty for
    // none.
    const QByteArray& format() const { return format_; }
    // Lets the reader allocate the pixels of a picture of `size`; gives false, allowing nothing, when the
    // bytes cannot hold such a picture.
    bool allowFor(const ByteSet& bytes, QSize size) {
        if (!CanHold(bytes, format_, size)) return false;
        allowBytes(static_cast<qint64>(size.width()) * size.height() * kMostBytesPerPixel);
        return true;
    }
    // For a format that does not tell the size before decoding: as much as the bytes can stand for.
    void allowForUnknownSize(const ByteSet& bytes) {
        const qint64 pixels = std::min(kMostPixels, static_cast<qint64>(bytes.size()) * 1032 * 8);
        allowBytes(pixels * kMostBytesPerPixel);
    }

  private:
    // Never below the readers' usual limit, which an inner reader (an icon's PNG, larger than its directory
    // entry says) may need; 0 stays no limit.
    void allowBytes(qint64 bytes) const {
        if (previousLimit_ == 0) return;
        QImageReader::setAllocationLimit(std::max(previousLimit_, static_cast<int>(bytes / (1 << 20) + 1)));
    }

    QByteArray data_;
    QBuffer buffer_;
    QImageReader reader_;
    int previousLimit_;
    QByteArray format_;
};

}  // namespace

QSize FitInside(QSize picture, QSize box) {
    if (picture.isEmpty()) return {};
    if (picture.width() <= box.width() && picture.height() <= box.height()) return picture;
    if (box.width() <= 0 || box.height() <= 0) return {};
    const double scale = std::min(static_cast<double>(box.width()) / picture.width(),
                                  static_cast<double>(box.height()) / picture.height());
    const auto side = [scale](int length, int limit) {
        return std::clamp(static_cast<int>(std::lround(length * scale)), 1, limit);
    };
    return {side(picture.width(), box.width()), side(picture.height(), box.height())};
}

int DctReduction(QSize picture, QSize wanted) {
    int reduction = 1;
    while (reduction < 8) {
        const int next = reduction * 2;
        if (picture.width() / next < wanted.width() || picture.height() / next < wanted.height()) break;
        reduction = next;
    }
    return reduction;
}

QImage DecodePicture(const ByteSet& bytes) {
    if (bytes.empty()) return {};
    PictureReader source(bytes);
    const QSize full = source.reader().size();
    if (!full.isValid()) {
        source.allowForUnknownSize(bytes);
    } else if (!source.allowFor(bytes, full)) {
        return {};
    }
    return Opaque(source.reader().read());
}

FittedPicture DecodeFittedPicture(const ByteSet& bytes, QSize box) {
    if (bytes.empty()) return {};
    PictureReader source(bytes);
    QImageReader& reader = source.reader();
    const QSize full = reader.size();
    if (!full.isValid()) {
        // The format does not tell the size before decoding: decode whole, then fit.
        source.allowForUnknownSize(bytes);
        QImage image = Opaque(reader.read());
        const QSize own = image.size();
        const QSize fitted = FitInside(own, box);
        if (image.isNull() || fitted.isEmpty()) return {};
        if (fitted != own) image = image.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        return {image, own};
    }
    const QSize fitted = FitInside(full, box);
    if (fitted.isEmpty() || !source.allowFor(bytes, full)) return {};
    if (source.format() == "jpeg") {
        // The JPEG decoder reduces by 1/2, 1/4 or 1/8 while it decodes, far faster than decoding the whole
        // picture and shrinking it afterwards. The clip keeps whole reduced pixels, so that the decoder's
        // output is exactly the asked size and nothing is scaled twice.
        const int reduction = DctReduction(full, fitted);
        if (reduction > 1) {
            const QSize reduced(full.width() / reduction, full.height() / reduction);
            reader.setClipRect(QRect(QPoint(0, 0), reduced * reduction));
            reader.setScaledSize(reduced);
        }
    }
    QImage image = Opaque(reader.read());
    if (image.isNull()) return {};
    if (image.size() != fitted) image = image.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return {image, full};
}

}  // namespace platform::detail
