/*
 * Implements the sprite template and the animation box that shows its objects. A template holds a
 * decoded picture with an angle, zoom, layer and rotate-follow flag, and create copies these into
 * a new SpriteObject kept in objects_, sorted by layer. turn, moveForward and destroy find an
 * object by its id, change it, and ask Qt to repaint only the areas it left and now covers.
 * makeShownImage works out only the displayed size and marks the image stale. paintEvent fills the
 * damaged region white and draws each object that meets it, building the image through shownImage
 * when first needed.
 */
#include "platform/qt/animation_box_widget.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "platform/qt/picture_decoder.h"
#include "platform/qt/sprite_image.h"

namespace platform::detail {
namespace {

// Degrees to radians as the program reckons them (pi taken as 3.1415926535).
constexpr double kDegree = 0.017453292519444445;

// Truncates toward zero, so 12.7 gives 12 and -3.9 gives -3; the clamp keeps the cast within int
// range.
int Truncated(double value) {
    // Positions far off the box are held as they are; only what is painted is clamped.
    return static_cast<int>(std::clamp(std::trunc(value), -1e9, 1e9));
}

}  // namespace

SpriteTemplateWidget::SpriteTemplateWidget(QWidget* parent, const SpriteTemplateDesign& design)
    : QWidget(parent),
      zoom(design.zoom),
      rotateFollow(design.rotateFollow),
      layer(design.layer),
      angle(design.angle) {
    setGeometry(design.place.left, design.place.top, design.place.width, design.place.height);
    hide();
}

// The bytes are kept only when they decode, so pictureBytes reads back empty for a picture that
// could not be decoded.
void SpriteTemplateWidget::setPicture(const ByteSet& bytes) {
    picture_ = DecodePicture(bytes);
    pictureBytes_ = picture_.isNull() ? ByteSet() : bytes;
}

QRect SpriteObject::area() const {
    return {QPoint(Truncated(x), Truncated(y)), shownSize};
}

AnimationBoxWidget::AnimationBoxWidget(QWidget* parent, const AnimationBoxDesign& design) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setGeometry(design.place.left, design.place.top, design.place.width, design.place.height);
    setVisible(design.visible);
}

// Ids start at 1 and grow by one with each creation. Angles are brought into 0 to 359: -90 gives
// (-90 + 360) % 360 = 270, and 450 gives 90.
int AnimationBoxWidget::create(const SpriteTemplateWidget& objectTemplate, double x, double y) {
    SpriteObject object;
    object.id = ++lastId_;
    object.x = x;
    object.y = y;
    object.angle = ((objectTemplate.angle % 360) + 360) % 360;
    object.zoom = objectTemplate.zoom;
    object.rotateFollow = objectTemplate.rotateFollow;
    object.layer = objectTemplate.layer;
    object.picture = objectTemplate.picture();
    makeShownImage(object);
    // Objects of a higher layer lie in front; within a layer a newer object lies in front.
    const auto place =
        std::upper_bound(objects_.begin(), objects_.end(), object.layer,
                         [](int layer, const SpriteObject& other) { return layer < other.layer; });
    // upper_bound finds the first object of a higher layer, so the new object follows every object
    // of its own layer. With layers [0, 0, 2], a new layer-0 object goes at index 2.
    const auto inserted = objects_.insert(place, std::move(object));
    update(inserted->area());
    return inserted->id;
}

// The area is marked for repainting before erasing, while the object's position is still known.
void AnimationBoxWidget::destroy(int id) {
    const auto found =
        std::find_if(objects_.begin(), objects_.end(), [id](const auto& o) { return o.id == id; });
    if (found == objects_.end()) return;
    update(found->area());
    objects_.erase(found);
}

// The angle is stored even without rotateFollow, where it steers only moveForward and the image
// stays as it was.
void AnimationBoxWidget::turn(int id, int degrees) {
    SpriteObject* object = findObject(id);
    if (!object) return;
    const int angle = ((degrees % 360) + 360) % 360;
    if (angle == object->angle) return;
    object->angle = angle;
    if (!object->rotateFollow) return;
    const QRect before = object->area();
    const QSize oldSize = object->shownSize;
    // A width going from 40 to 57 adds 40/2 - 57/2 = 20 - 28 = -8 to x; the halves are integer
    // divisions.
    makeShownImage(*object);
    // The centre stays where it was.
    object->x += oldSize.width() / 2 - object->shownSize.width() / 2;
    object->y += oldSize.height() / 2 - object->shownSize.height() / 2;
    update(QRegion(before) + object->area());
}

// Angle 0 moves up, because y decreases by the step; angle 90 moves right by the step. Repainting
// happens only when the truncated area changes, so moves smaller than a pixel repaint nothing.
void AnimationBoxWidget::moveForward(int id, double step) {
    SpriteObject* object = findObject(id);
    if (!object || step == 0) return;
    const QRect before = object->area();
    object->x += step * std::sin(object->angle * kDegree);
    object->y -= step * std::cos(object->angle * kDegree);
    const QRect after = object->area();
    if (after != before) update(QRegion(before) + after);
}

const SpriteObject* AnimationBoxWidget::find(int id) const {
    const auto found =
        std::find_if(objects_.begin(), objects_.end(), [id](const auto& o) { return o.id == id; });
    return found == objects_.end() ? nullptr : &*found;
}

// The non-const twin of find, for members that change the object.
SpriteObject* AnimationBoxWidget::findObject(int id) {
    const auto found =
        std::find_if(objects_.begin(), objects_.end(), [id](const auto& o) { return o.id == id; });
    return found == objects_.end() ? nullptr : &*found;
}

// A null picture gives a 0 by 0 area, which paintEvent skips as empty.
void AnimationBoxWidget::makeShownImage(SpriteObject& object) {
    const int turn = object.rotateFollow ? object.angle : 0;
    object.shownSize = object.picture.isNull()
                           ? QSize(0, 0)
                           : ZoomedSize(TurnedSize(object.picture.size(), turn), object.zoom);
    // The image itself is made when the object is next painted: an object made and turned at once (every
    // frame of the spin zoom) is drawn only at its final angle.
    object.shown = QImage();
    object.shownMade = false;
}

const QImage& AnimationBoxWidget::shownImage(SpriteObject& object) {
    if (!object.shownMade) {
        object.shown = MakeSpriteImage(object.picture, object.rotateFollow ? object.angle : 0, object.zoom);
        object.shownMade = true;
    }
    return object.shown;
}

// With WA_OpaquePaintEvent the widget paints every pixel itself, so the region is first filled
// white. Objects are drawn in vector order, so later ones cover earlier ones, and the clip keeps
// drawing inside the damaged region.
void AnimationBoxWidget::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRegion& region = event->region();
    for (const QRect& area : region) painter.fillRect(area, Qt::white);
    painter.setClipRegion(region);
    for (SpriteObject& object : objects_) {
        const QRect area = object.area();
        if (area.isEmpty() || !region.intersects(area)) continue;
        const QImage& shown = shownImage(object);
        if (!shown.isNull()) painter.drawImage(area.topLeft(), shown);
    }
}

}  // namespace platform::detail
