#include "platform/qt/picture_decoder.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QPainter>
#include <algorithm>
#include <cmath>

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

// Reads the bytes through Qt's image readers without copying them.
class PictureReader {
  public:
    explicit PictureReader(const ByteSet& bytes)
        : data_(QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                        static_cast<qsizetype>(bytes.size()))),
          buffer_(&data_) {
        buffer_.open(QIODevice::ReadOnly);
        reader_.setDevice(&buffer_);
    }
    QImageReader& reader() { return reader_; }

  private:
    QByteArray data_;
    QBuffer buffer_;
    QImageReader reader_;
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
    return Opaque(source.reader().read());
}

FittedPicture DecodeFittedPicture(const ByteSet& bytes, QSize box) {
    if (bytes.empty()) return {};
    PictureReader source(bytes);
    QImageReader& reader = source.reader();
    const QSize full = reader.size();
    if (!full.isValid()) {
        // The format does not tell the size before decoding: decode whole, then fit.
        QImage image = Opaque(reader.read());
        const QSize own = image.size();
        const QSize fitted = FitInside(own, box);
        if (image.isNull() || fitted.isEmpty()) return {};
        if (fitted != own) image = image.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        return {image, own};
    }
    const QSize fitted = FitInside(full, box);
    if (fitted.isEmpty()) return {};
    if (reader.format() == "jpeg") {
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
