#pragma once
// The widgets behind the animation box and its object template. The box holds its sprite objects and paints
// them on white; each object keeps its displayed image, made again, at its next painting, only when its angle
// or zoom has changed.
#include <QImage>
#include <QWidget>
#include <optional>
#include <vector>

#include "platform/animation_box.h"
#include "platform/bytes.h"

namespace platform::detail {

// The hidden object template: the properties that objects take when they are created.
class SpriteTemplateWidget : public QWidget {
  public:
    SpriteTemplateWidget(QWidget* parent, const SpriteTemplateDesign& design);

    void setPicture(const ByteSet& bytes);
    const ByteSet& pictureBytes() const { return pictureBytes_; }
    const QImage& picture() const { return picture_; }
    int zoom = 0;
    bool rotateFollow = true;
    int layer = 0;
    int angle = 0;

  private:
    ByteSet pictureBytes_;
    QImage picture_;
};

struct SpriteObject {
    int id = 0;
    double x = 0;
    double y = 0;
    int angle = 0;
    int zoom = 0;
    bool rotateFollow = true;
    int layer = 0;
    QImage picture;
    QImage shown;  // made when first painted after a change of angle or zoom
    bool shownMade = false;
    QSize shownSize;

    // Where the displayed image lies: at the truncated position.
    QRect area() const;
};

class AnimationBoxWidget : public QWidget {
  public:
    AnimationBoxWidget(QWidget* parent, const AnimationBoxDesign& design);

    int create(const SpriteTemplateWidget& objectTemplate, double x, double y);
    void destroy(int id);
    void turn(int id, int degrees);
    void moveForward(int id, double step);
    const SpriteObject* find(int id) const;
    const std::vector<SpriteObject>& objects() const { return objects_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    SpriteObject* findObject(int id);
    static void makeShownImage(SpriteObject& object);
    static const QImage& shownImage(SpriteObject& object);

    std::vector<SpriteObject> objects_;  // in the order of painting: later ones in front
    int lastId_ = 0;
};

}  // namespace platform::detail
