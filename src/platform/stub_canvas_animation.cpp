// Temporary stand-in, replaced when the real service lands.
#include <QCoreApplication>
#include <QWidget>

#include "platform/animation_box.h"
#include "platform/canvas.h"
#include "platform/files.h"
#include "platform/qt/component_record.h"
#include "platform/settings.h"
#include "platform/sound.h"
#include "platform/text.h"

namespace platform {
// Builds a plain QWidget as a child of the container's widget, places it at the design rectangle
// with the design's visibility, and hands ownership to the parent through GiveToParent. The Canvas
// wraps whatever AddComponent returns.
Canvas CreateCanvas(const Component& container, const CanvasDesign& d) {
    return Canvas(detail::AddComponent(container, [d](QWidget* p) -> QWidget* {
        auto w = std::make_unique<QWidget>(p); w->setGeometry(d.place.left, d.place.top, d.place.width, d.place.height);
        w->setVisible(d.visible); return detail::GiveToParent(std::move(w)); }));
}
// The picture calls keep nothing for the canvas: the getter and the capture return an empty
// ByteSet, and LoadPicture returns handle 0 for any bytes.
void SetCanvasPicture(const Canvas&, const ByteSet&) {}
ByteSet GetCanvasPicture(const Canvas&) { return {}; }
ByteSet CaptureCanvasImage(const Canvas&) { return {}; }
PictureHandle LoadPicture(const ByteSet&) { return 0; }
void FreePicture(PictureHandle) {}
void DrawPicture(const Canvas&, PictureHandle, int, int, std::optional<int>, std::optional<int>) {}
void CopyCanvasArea(const Canvas&, int, int, int, int, const Canvas&, int, int) {}
// The widget is built the same way as for CreateCanvas, but it is hidden right after it is placed.
// No visibility is read from the design.
SpriteTemplate CreateSpriteTemplate(const Component& container, const SpriteTemplateDesign& d) {
    return SpriteTemplate(detail::AddComponent(container, [d](QWidget* p) -> QWidget* {
        auto w = std::make_unique<QWidget>(p); w->setGeometry(d.place.left, d.place.top, d.place.width, d.place.height);
        w->hide(); return detail::GiveToParent(std::move(w)); }));
}
// Zoom reads back as 0 and the picture as an empty ByteSet, whatever was set before.
void SetTemplateZoom(const SpriteTemplate&, int) {}
void SetTemplatePicture(const SpriteTemplate&, const ByteSet&) {}
int GetTemplateZoom(const SpriteTemplate&) { return 0; }
ByteSet GetTemplatePicture(const SpriteTemplate&) { return {}; }
// Placed and shown like a canvas, from the design rectangle and the design's visibility flag.
AnimationBox CreateAnimationBox(const Component& container, const AnimationBoxDesign& d) {
    return AnimationBox(detail::AddComponent(container, [d](QWidget* p) -> QWidget* {
        auto w = std::make_unique<QWidget>(p); w->setGeometry(d.place.left, d.place.top, d.place.width, d.place.height);
        w->setVisible(d.visible); return detail::GiveToParent(std::move(w)); }));
}
// Each created sprite gets id 0, GetSpriteState returns no state, and GetSpriteStates returns an
// empty list.
int CreateSpriteObject(const AnimationBox&, const SpriteTemplate&, double, double) { return 0; }
void DestroySpriteObjects(const AnimationBox&, int) {}
void SetSpriteAngle(const AnimationBox&, int, int) {}
void MoveSpriteForward(const AnimationBox&, int, double) {}
std::optional<SpriteState> GetSpriteState(const AnimationBox&, int) { return {}; }
std::vector<SpriteState> GetSpriteStates(const AnimationBox&) { return {}; }

}  // namespace platform
