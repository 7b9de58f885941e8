#pragma once
// The canvas: a component backed by an off-screen image of its size, on which everything is drawn.
// Writing the background picture rebuilds the image from white and the picture, centred and shrunk to fit
// (aspect kept, never enlarged). Painting blits the off-screen image.
#include <optional>

#include "platform/bytes.h"
#include "platform/component.h"

namespace platform {

struct CanvasDesign {
    Rect place;
    bool visible = true;
    // The bytes of a picture file shown at creation (the design picture); empty for none.
    ByteSet picture;
    bool handCursor = false;
};

Canvas CreateCanvas(const Component& container, const CanvasDesign& design);

// Rebuilds the off-screen image from white and the picture (JPEG, PNG, GIF first image, BMP, ICO), discarding
// every drawing, also for the same bytes again. Empty bytes leave it plain white; bytes that do not decode
// leave it white and read back as empty. Large JPEGs are decoded at a reduced scale.
void SetCanvasPicture(const Canvas& canvas, const ByteSet& picture);
// The bytes last written as the background picture (empty when none or when they did not decode).
ByteSet GetCanvasPicture(const Canvas& canvas);

// The bytes of a 24-bit BMP file of the off-screen image at its full size, visible or not.
ByteSet CaptureCanvasImage(const Canvas& canvas);

// Decoded pictures, by handle; 0 is no picture.
using PictureHandle = int;
// Decodes the bytes of a picture file; 0 when they are empty or do not decode.
PictureHandle LoadPicture(const ByteSet& bytes);
// Releases a picture; 0 or an unknown handle is ignored.
void FreePicture(PictureHandle picture);

// Draws the picture into the off-screen image (and at once onto the screen when the canvas is visible): its
// left edge at x and its right edge at x + width, its top at y and its bottom at y + height. An omitted width
// or height, or -1, takes the picture's own size; a negative width draws it mirrored left of x; width 0 or
// handle 0 draws nothing.
void DrawPicture(const Canvas& canvas, PictureHandle picture, int x, int y, std::optional<int> width = kOmit,
                 std::optional<int> height = kOmit);

// Copies width x height pixels at (x, y) of the source's off-screen image to (dx, dy) of the destination,
// into its off-screen image and at once onto the screen. Nothing is copied unless the size is positive and
// the rectangle touches the source.
void CopyCanvasArea(const Canvas& source, int x, int y, int width, int height, const Canvas& destination,
                    int dx, int dy);

}  // namespace platform
