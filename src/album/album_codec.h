#pragma once
// The album codec: album data to album file and back (the framing is in album_format.h, the album data's
// pictures in album_split.h).
#include <vector>

#include "platform/bytes.h"

// An album file as the pieces in which it was made, in file order (the header first). The maker writes the
// pieces to the file one after another, never gathering them into one more copy of the album.
using AlbumPieces = std::vector<platform::ByteSet>;

// The whole album file for the album data; empty when compression fails. Empty data gives the header alone.
platform::ByteSet CompressData(const platform::ByteSet& data);
// The same album file, as its pieces; no pieces when compression fails.
AlbumPieces CompressAlbum(const platform::ByteSet& data);
// True when the album, read by the album rules, gives exactly the data back (the maker's check before it
// writes). It compares as it inflates, holding no second copy of the data.
bool AlbumReadsBack(const AlbumPieces& album, const platform::ByteSet& data);

// The album data of an album file's bytes; empty when the bytes are no valid album: fewer than 8 bytes,
// another magic, a stored length of 0 or of 2^30 or more, a damaged or truncated stream, or more than twice
// the stored length of data. Bytes after the end of the stream are ignored.
platform::ByteSet DecompressData(const platform::ByteSet& album);
