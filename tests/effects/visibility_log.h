#pragma once
// Records, in the order they happen, the moments at which the stage's canvas and animation box are shown and
// hidden, so that a test sees which of the two changes first.
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <string>
#include <vector>

#include "effects/stage.h"
#include "platform/qt/component_record.h"

class VisibilityLog : public QObject {
  public:
    explicit VisibilityLog(const effects::Stage& stage)
        : canvas_(platform::detail::WidgetOf(stage.canvas)), box_(platform::detail::WidgetOf(stage.box)) {
        if (canvas_) canvas_->installEventFilter(this);
        if (box_) box_->installEventFilter(this);
    }
    ~VisibilityLog() override {
        if (canvas_) canvas_->removeEventFilter(this);
        if (box_) box_->removeEventFilter(this);
    }
    VisibilityLog(const VisibilityLog&) = delete;
    VisibilityLog& operator=(const VisibilityLog&) = delete;

    // Entries such as "canvas hidden" and "box shown".
    const std::vector<std::string>& entries() const { return entries_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show && event->type() != QEvent::Hide) return false;
        const char* what = watched == canvas_ ? "canvas" : watched == box_ ? "box" : nullptr;
        if (what)
            entries_.push_back(std::string(what) + (event->type() == QEvent::Show ? " shown" : " hidden"));
        return false;
    }

  private:
    QPointer<QWidget> canvas_;
    QPointer<QWidget> box_;
    std::vector<std::string> entries_;
};
