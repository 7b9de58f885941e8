#pragma once
// The album file: an 8-byte header (magic 0x033E0F0D and the length n of the album data, both little-endian)
// followed by one zlib stream of the album data. The album data is every picture's bytes, each followed by
// the Album separator.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/bytes.h"

inline constexpr std::uint32_t kAlbumMagic = 0x033E0F0D;
inline constexpr std::size_t kAlbumHeaderSize = 8;
// Follows every picture in the album data; nine bytes, no terminating zero.
inline constexpr std::string_view kAlbumSeparator = "~!@#$%^&*";

// The whole album file for the album data; empty when compression fails. Empty data gives the header alone.
platform::ByteSet CompressData(const platform::ByteSet& data);

// The album data of an album file's bytes; empty when the bytes are no valid album: fewer than 8 bytes,
// another magic, a stored length of 0 or of 2^30 or more, a damaged or truncated stream, or more than twice
// the stored length of data. Bytes after the end of the stream are ignored.
platform::ByteSet DecompressData(const platform::ByteSet& album);

// The pieces of data between occurrences of the separator, in order; each occurrence ends a piece (which may
// be empty), and bytes after the last occurrence form a last piece. The pieces share data's buffer.
std::vector<platform::ByteSet> SplitBytes(const platform::ByteSet& data, const platform::ByteSet& separator);
