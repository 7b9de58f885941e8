// Draws the program's own artwork: the player's splash (650 x 450) and the maker's sample photo (390 x 248),
// both saved as JPEG files into the folder given on the command line.
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cstdio>

namespace {

// Fills the picture with a vertical sky-to-sea gradient, then paints a sun and two hill ranges
// over it; all coordinates are fractions of w and h, so one scene fits both image sizes.
void DrawLandscape(QPainter& p, int w, int h, QColor sky, QColor sea) {
    QLinearGradient skyGradient(0, 0, 0, h);
    skyGradient.setColorAt(0.0, sky);
    skyGradient.setColorAt(0.6, QColor(255, 214, 170));
    skyGradient.setColorAt(1.0, sea);
    p.fillRect(0, 0, w, h, skyGradient);

    // The sun's radius follows the height only: in the 650 x 450 splash it is 72 pixels, centred
    // at (468, 171).
    QRadialGradient sun(w * 0.72, h * 0.38, h * 0.16);
    sun.setColorAt(0.0, QColor(255, 250, 220));
    sun.setColorAt(1.0, QColor(255, 190, 90, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(sun);
    p.drawEllipse(QPointF(w * 0.72, h * 0.38), h * 0.16, h * 0.16);

    QPainterPath far;
    far.moveTo(0, h * 0.62);
    far.cubicTo(w * 0.2, h * 0.40, w * 0.35, h * 0.55, w * 0.5, h * 0.48);
    far.cubicTo(w * 0.65, h * 0.42, w * 0.8, h * 0.60, w, h * 0.52);
    far.lineTo(w, h);
    far.lineTo(0, h);
    p.setBrush(QColor(96, 110, 150));
    p.drawPath(far);

    // Drawn after the far range, the darker near hills cover its lower part.
    QPainterPath near;
    near.moveTo(0, h * 0.78);
    near.cubicTo(w * 0.25, h * 0.66, w * 0.5, h * 0.82, w * 0.7, h * 0.72);
    near.cubicTo(w * 0.85, h * 0.66, w * 0.95, h * 0.74, w, h * 0.70);
    near.lineTo(w, h);
    near.lineTo(0, h);
    p.setBrush(QColor(46, 84, 70));
    p.drawPath(near);
}

void DrawFilmFrames(QPainter& p, int w, int h) {
    // Without clearing the brush, the frames would be filled with the near hills' colour left by
    // DrawLandscape.
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 3; ++i) {
        // Each frame sits 40 right and 28 down from the one before, and its outline is 50 less
        // opaque (200, 150, 100).
        const QRectF frame(w * 0.08 + i * 40, h * 0.10 + i * 28, w * 0.34, h * 0.30);
        p.setPen(QPen(QColor(255, 255, 255, 200 - i * 50), 6));
        p.drawRoundedRect(frame, 8, 8);
    }
}

bool Save(const QImage& image, const QString& path) {
    // JPEG quality 90 on Qt's 0 to 100 scale.
    if (!image.save(path, "JPEG", 90)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    // Exit code 2 means a missing folder argument; 1 means a failed save.
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_artwork <folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);

    QImage splash(650, 450, QImage::Format_RGB32);
    {
        QPainter p(&splash);
        p.setRenderHint(QPainter::Antialiasing);
        DrawLandscape(p, splash.width(), splash.height(), QColor(60, 90, 170), QColor(40, 70, 120));
        DrawFilmFrames(p, splash.width(), splash.height());
    }
    QImage sample(390, 248, QImage::Format_RGB32);
    {
        QPainter p(&sample);
        p.setRenderHint(QPainter::Antialiasing);
        DrawLandscape(p, sample.width(), sample.height(), QColor(110, 170, 230), QColor(30, 110, 150));
    }
    // The splash is saved first; if that fails, the sample is not attempted and the exit code is
    // 1.
    return Save(splash, folder + "/splash.jpg") && Save(sample, folder + "/sample.jpg") ? 0 : 1;
}
