#pragma once
#include "platform/text.h"

// Reads the album file at path into the Picture list, replacing it (with an empty list when the file cannot
// be read or is no album). Every picture shares the album's one buffer of inflated data. Reports nothing.
void ReadAlbumFile(const platform::Text& path);
