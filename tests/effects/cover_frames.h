#pragma once
// Records the white covers that an effect lays on its stage window: every component the run adds to the
// window, in the order made, with the rectangle it had when shown, its last rectangle and whether it is gone;
// and every pacing step with the rectangles of the covers at that moment. The recorder paces the window's
// stage while it lives: its sleeps return at once.
#include <QChildEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "effects/window_widgets.h"
#include "platform/component.h"
#include "platform/qt/component_record.h"
#include "support/recording_pacer.h"

struct CoverCopy {
    QPointer<QWidget> widget;
    std::optional<QRect> shownAt;  // its rectangle when it was first shown
    QRect last;                    // its rectangle after its last move
    bool destroyed = false;
};

struct CoverStep {
    PacingKind kind = PacingKind::Sleep;
    int ms = 0;
    std::vector<QRect> rects;  // every cover made so far, in the order made (a null rectangle once destroyed)
};

class CoverRecorder : public QObject {
  public:
    // `afterStep` runs after each step has been recorded, with the number of steps so far.
    explicit CoverRecorder(const platform::Window& window, std::function<void(int)> afterStep = {})
        : window_(platform::detail::WidgetOf(window)),
          afterStep_(std::move(afterStep)),
          pacer_([this](PacingKind kind, int ms) {
              CoverStep step{kind, ms, {}};
              for (const CoverCopy& copy : copies_)
                  step.rects.push_back(copy.widget ? copy.widget->geometry() : QRect());
              steps_.push_back(std::move(step));
              if (afterStep_) afterStep_(static_cast<int>(steps_.size()));
          }),
          inUse_(window, pacer_) {
        if (window_) window_->installEventFilter(this);
    }
    CoverRecorder(const CoverRecorder&) = delete;
    CoverRecorder& operator=(const CoverRecorder&) = delete;

    const std::vector<CoverCopy>& copies() const { return copies_; }
    const std::vector<CoverStep>& steps() const { return steps_; }
    // What happened to the covers, in the order it happened: "made 1", "shown 1", "destroyed 1" and so on,
    // the covers numbered from 1 in the order made.
    const std::vector<std::string>& history() const { return history_; }
    // The rectangles of the covers at the sleep steps: after the first frame, the second, and so on.
    std::vector<std::vector<QRect>> framesAtSleeps() const {
        std::vector<std::vector<QRect>> frames;
        for (const CoverStep& step : steps_) {
            if (step.kind == PacingKind::Sleep) frames.push_back(step.rects);
        }
        return frames;
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::ChildAdded) {
            QObject* child = static_cast<QChildEvent*>(event)->child();
            if (child->isWidgetType()) {
                copies_.push_back(
                    {QPointer<QWidget>(static_cast<QWidget*>(child)), std::nullopt, QRect(), false});
                const std::size_t index = copies_.size() - 1;
                Note("made", index);
                QObject::connect(child, &QObject::destroyed, this, [this, index] {
                    copies_[index].destroyed = true;
                    Note("destroyed", index);
                });
                child->installEventFilter(this);
            }
            return false;
        }
        for (std::size_t index = 0; index < copies_.size(); ++index) {
            CoverCopy& copy = copies_[index];
            if (copy.widget != watched) continue;
            if (event->type() == QEvent::Show && !copy.shownAt) {
                copy.shownAt = copy.widget->geometry();
                Note("shown", index);
            }
            if (event->type() == QEvent::Show || event->type() == QEvent::Move ||
                event->type() == QEvent::Resize)
                copy.last = copy.widget->geometry();
        }
        return false;
    }

  private:
    void Note(const char* what, std::size_t index) {
        history_.push_back(std::string(what) + " " + std::to_string(index + 1));
    }

    QWidget* window_;
    std::function<void(int)> afterStep_;
    std::vector<CoverCopy> copies_;
    std::vector<CoverStep> steps_;
    std::vector<std::string> history_;
    RecordingPacer pacer_;
    PacerInUse inUse_;
};

// What the user sees of the window's client area: its components painted in their stacking order.
inline QImage GrabWindow(const platform::Window& window) {
    QWidget* widget = platform::detail::WidgetOf(window);
    return widget ? widget->grab().toImage() : QImage();
}

// A widget's place in its window's stacking order: a higher number lies in front.
inline int StackingIndex(const QWidget* widget) {
    return widget && widget->parent() ? static_cast<int>(widget->parent()->children().indexOf(widget)) : -1;
}
inline int StackingIndex(const platform::Component& component) {
    return StackingIndex(platform::detail::WidgetOf(component));
}
