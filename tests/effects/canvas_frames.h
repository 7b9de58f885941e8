#pragma once
// Records what the canvas of an effect's stage shows at every pacing step: the step itself, the canvas's
// rectangle and visibility and, when asked for, its off-screen image as a capture gives it. The recorder
// paces the stage while it lives: its sleeps return at once. Also small helpers for looking at the canvas and
// the stage window.
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "effects/stage.h"
#include "effects/window_widgets.h"
#include "platform/canvas.h"
#include "platform/component.h"
#include "platform/qt/component_record.h"
#include "support/recording_pacer.h"

// The canvas's off-screen image, read back through a capture (a null image when the canvas has none).
inline QImage CanvasImage(const platform::Canvas& canvas) {
    const platform::ByteSet bytes = platform::CaptureCanvasImage(canvas);
    QImage image;
    if (!bytes.empty()) image.loadFromData(bytes.data(), static_cast<int>(bytes.size()));
    return image.isNull() ? image : image.convertToFormat(QImage::Format_RGB32);
}

// The bytes of a PNG file of the image.
inline platform::ByteSet PngBytes(const QImage& image) {
    QByteArray file;
    QBuffer buffer(&file);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return platform::ByteSet(std::vector<std::uint8_t>(file.begin(), file.end()));
}

struct CanvasFrame {
    PacingKind kind = PacingKind::Sleep;
    int ms = 0;
    platform::Rect rect;
    bool visible = false;
    QImage image;  // null unless images are recorded
};

class CanvasFrameRecorder {
  public:
    // `afterStep` runs after each step has been recorded, with the number of steps so far.
    CanvasFrameRecorder(const effects::Stage& stage, bool withImages, std::function<void(int)> afterStep = {})
        : stage_(stage),
          withImages_(withImages),
          afterStep_(std::move(afterStep)),
          pacer_([this](PacingKind kind, int ms) { Record(kind, ms); }),
          inUse_(stage.window, pacer_) {}
    CanvasFrameRecorder(const CanvasFrameRecorder&) = delete;
    CanvasFrameRecorder& operator=(const CanvasFrameRecorder&) = delete;

    const std::vector<CanvasFrame>& frames() const { return frames_; }
    // The steps alone, as (kind, milliseconds).
    std::vector<std::pair<PacingKind, int>> steps() const {
        std::vector<std::pair<PacingKind, int>> out;
        for (const CanvasFrame& frame : frames_) out.emplace_back(frame.kind, frame.ms);
        return out;
    }

  private:
    void Record(PacingKind kind, int ms) {
        CanvasFrame frame{kind, ms, platform::GetRect(stage_.canvas), platform::IsVisible(stage_.canvas), {}};
        if (withImages_) frame.image = CanvasImage(stage_.canvas);
        frames_.push_back(std::move(frame));
        if (afterStep_) afterStep_(static_cast<int>(frames_.size()));
    }

    effects::Stage stage_;
    bool withImages_;
    std::function<void(int)> afterStep_;
    std::vector<CanvasFrame> frames_;
    RecordingPacer pacer_;
    PacerInUse inUse_;
};
