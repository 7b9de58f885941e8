#pragma once
// The Picture list: the pictures of one album, in album order, numbered from 1. An element may be empty.
#include <vector>

#include "platform/bytes.h"

using PictureList = std::vector<platform::ByteSet>;

// The element at a 1-based position; the empty byte set outside the list.
inline platform::ByteSet PictureAt(const PictureList& pictures, int position) {
    if (position < 1 || static_cast<std::size_t>(position) > pictures.size()) return {};
    return pictures[static_cast<std::size_t>(position) - 1];
}
