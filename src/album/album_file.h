#pragma once
#include "album/picture_list.h"
#include "platform/text.h"

// The pictures of the album file at path, in album order; an empty list when the file cannot be read or is no
// album. Every picture shares the album's one buffer of inflated data. Reports nothing.
PictureList ReadAlbumFile(const platform::Text& path);
