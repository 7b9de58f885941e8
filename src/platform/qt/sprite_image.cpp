#include "platform/qt/sprite_image.h"

#include <QPainter>
#include <QTransform>
#include <cmath>

namespace platform::detail {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Scales smoothly unless the size is already right.
QImage ScaledTo(const QImage& image, QSize size) {
    return image.size() == size ? image : image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

}  // namespace

bool IsNaturalZoom(int perMille) {
    return perMille <= 0 || perMille == 1000;
}

QSize TurnedSize(QSize picture, int degrees) {
    switch (degrees % 360) {
        case 0:
        case 180:
            return picture;
        case 90:
        case 270:
            return picture.transposed();
        default:
            break;
    }
    const double angle = degrees * kPi / 180.0;
    const double c = std::abs(std::cos(angle));
    const double s = std::abs(std::sin(angle));
    // A hair of tolerance so that a side that is whole in exact arithmetic does not gain a pixel.
    const auto side = [](double length) { return static_cast<int>(std::ceil(length - 1e-6)); };
    return {side(picture.width() * c + picture.height() * s),
            side(picture.width() * s + picture.height() * c)};
}

QSize ZoomedSize(QSize size, int perMille) {
    if (IsNaturalZoom(perMille)) return size;
    const auto side = [perMille](int length) {
        return static_cast<int>(std::lround(static_cast<double>(length) * perMille / 1000.0));
    };
    return {side(size.width()), side(size.height())};
}

QImage MakeSpriteImage(const QImage& picture, int degrees, int perMille) {
    if (picture.isNull()) return {};
    const QSize turned = TurnedSize(picture.size(), degrees);
    const QSize shown = ZoomedSize(turned, perMille);
    if (shown.isEmpty()) return {};
    if (degrees % 90 == 0) {
        // Quarter turns move whole pixels; only the zoom resamples.
        const QImage upright = degrees == 0 ? picture : picture.transformed(QTransform().rotate(degrees));
        return ScaledTo(upright, shown);
    }
    const double sx = static_cast<double>(shown.width()) / turned.width();
    const double sy = static_cast<double>(shown.height()) / turned.height();
    // Bilinear sampling blurs a strong reduction into aliasing: shrink the picture smoothly first, to the
    // size at which it is drawn.
    QImage source = picture;
    if (sx < 0.75 || sy < 0.75) {
        source = ScaledTo(picture, QSize(std::max(1, static_cast<int>(std::lround(picture.width() * sx))),
                                         std::max(1, static_cast<int>(std::lround(picture.height() * sy)))));
    }
    QImage image(shown, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return {};
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(shown.width() / 2.0, shown.height() / 2.0);
    painter.scale(sx, sy);
    painter.rotate(degrees);
    painter.translate(-picture.width() / 2.0, -picture.height() / 2.0);
    painter.scale(static_cast<double>(picture.width()) / source.width(),
                  static_cast<double>(picture.height()) / source.height());
    painter.drawImage(0, 0, source);
    return image;
}

}  // namespace platform::detail
