#pragma once
// The program's decoded pictures, by handle: handles count from 1 upward and are never reused; 0 is none.
#include <QImage>

namespace platform::detail {

// Keeps a picture and gives its handle; a null image is not kept and gives 0.
int StorePicture(QImage picture);
// The picture of a handle; a null image for 0, a released or an unknown handle.
QImage StoredPicture(int handle);
// Releases a picture; 0 and unknown handles are ignored.
void ReleasePicture(int handle);

}  // namespace platform::detail
