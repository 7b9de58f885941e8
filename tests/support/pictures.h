#pragma once
// Small pictures and albums made by the tests themselves.
#include <QColor>
#include <string>
#include <vector>

#include "platform/bytes.h"

// The bytes of a picture file of one colour ("PNG", "JPG", "BMP", "GIF", "ICO").
platform::ByteSet MakePicture(int width, int height, QColor colour, const char* format = "PNG");

// The bytes of an album file holding the pictures in order, made with zlib directly: the 8-byte header (magic
// 0D 0F 3E 03, little-endian length of the album data) and one zlib stream of every picture followed by the
// separator "~!@#$%^&*".
platform::ByteSet MakeAlbumBytes(const std::vector<platform::ByteSet>& pictures);
