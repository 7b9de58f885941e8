#pragma once
// Decoding picture files (JPEG, PNG, GIF first image, BMP, ICO) into images, at full size or already fitted
// into a box. Bytes that do not decode give a null image. Before decoding, the size that a file's header
// claims is checked against what its bytes can hold and against the largest picture decoded (16384 x 16384
// pixels), so that a small file claiming a huge picture is refused at once; the readers may then allocate
// what that size needs and no more.
#include <QImage>
#include <QSize>

#include "platform/bytes.h"

namespace platform::detail {

// The size at which a picture of `picture` size is shown in a box of `box` size: shrunk with its aspect kept
// when it is larger than the box (rounded to whole pixels, at least 1), never enlarged.
QSize FitInside(QSize picture, QSize box);

// The largest reduction 1/1, 1/2, 1/4 or 1/8 that a JPEG decoder can apply to a picture of `picture` size
// while the result still covers `wanted` in both directions; gives the denominator.
int DctReduction(QSize picture, QSize wanted);

// The whole picture, or a null image when the bytes are empty or do not decode. Transparent pixels are laid
// on white, so the result is opaque (RGB32).
QImage DecodePicture(const ByteSet& bytes);

struct FittedPicture {
    QImage image;    // the picture at its fitted size
    QSize fullSize;  // the picture's own size
};
// The picture fitted into a box as by FitInside, decoded at a reduced scale where the format allows it and
// then smoothly scaled to the fitted size; a null image when the bytes are empty or do not decode, or when
// the box is empty. Opaque (RGB32), transparent pixels laid on white.
FittedPicture DecodeFittedPicture(const ByteSet& bytes, QSize box);

}  // namespace platform::detail
