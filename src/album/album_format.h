#pragma once
// The album file's framing: an 8-byte header (the magic 0x033E0F0D and the length n of the album data, both
// little-endian) followed by one zlib stream (RFC 1950) of the album data: two header bytes, the deflate
// data, and the Adler-32 checksum of the data, big-endian.
#include <array>
#include <cstdint>
#include <optional>

inline constexpr std::uint32_t kAlbumMagic = 0x033E0F0D;
inline constexpr std::size_t kAlbumHeaderSize = 8;

// The zlib header the writer puts before its deflate data: deflate with a 32 KiB window (CMF), then the
// default level without a preset dictionary, with the check bits that make (CMF << 8 | FLG) a multiple of 31.
inline constexpr std::uint8_t kZlibDeflate32KiB = 0x78;
inline constexpr std::uint8_t kZlibDefaultLevel = 0x9C;

// The album file's header for album data of `length` bytes.
std::array<std::uint8_t, kAlbumHeaderSize> AlbumHeader(std::uint32_t length);
// The stored length of an album file's header, when the album rules accept it: the magic, and a length of 1
// to 2^30 - 1 (twice the length must fit a signed 32-bit size).
std::optional<std::uint32_t> AcceptedLength(const std::uint8_t* header);
// The zlib stream's end: the Adler-32 checksum of the data, big-endian.
std::array<std::uint8_t, 4> ZlibTrailer(std::uint32_t adler);
