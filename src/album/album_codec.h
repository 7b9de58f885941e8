#pragma once
// The album file: an 8-byte header (magic 0x033E0F0D and the length n of the album data, both little-endian)
// followed by one zlib stream of the album data. The album data is every picture's bytes, each followed by
// the Album separator.
#include <cstdint>
#include <string_view>
#include <vector>

#include "album/picture_list.h"
#include "platform/bytes.h"

inline constexpr std::uint32_t kAlbumMagic = 0x033E0F0D;
inline constexpr std::size_t kAlbumHeaderSize = 8;
// Follows every picture in the album data; nine bytes, no terminating zero.
inline constexpr std::string_view kAlbumSeparator = "~!@#$%^&*";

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

// The pieces of data between occurrences of the separator, in order; each occurrence ends a piece (which may
// be empty), and bytes after the last occurrence form a last piece. The pieces share data's buffer. When the
// memory for the list cannot be had, or the data reaches 4 GiB, the list is empty.
PictureList SplitBytes(const platform::ByteSet& data, const platform::ByteSet& separator);
