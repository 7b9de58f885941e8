/*
 * Writes and checks the album's 8-byte header (magic, then length, each stored low byte first) and
 * builds the zlib stream's big-endian checksum trailer.
 */
#include "album/album_format.h"

namespace {

// Stored lengths from this on are refused: twice of them does not fit a signed 32-bit size.
constexpr std::uint32_t kLengthLimit = std::uint32_t{1} << 30;

std::uint32_t ReadLittleEndian32(const std::uint8_t* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

}  // namespace

std::array<std::uint8_t, kAlbumHeaderSize> AlbumHeader(std::uint32_t length) {
    std::array<std::uint8_t, kAlbumHeaderSize> header{};
    for (int i = 0; i < 4; ++i) {
        // Byte i of each word holds bits 8i to 8i+7, so 0x033E0F0D is written as 0D 0F 3E 03.
        header[i] = static_cast<std::uint8_t>(kAlbumMagic >> (8 * i));
        header[4 + i] = static_cast<std::uint8_t>(length >> (8 * i));
    }
    return header;
}

std::optional<std::uint32_t> AcceptedLength(const std::uint8_t* header) {
    if (ReadLittleEndian32(header) != kAlbumMagic) return std::nullopt;
    const std::uint32_t length = ReadLittleEndian32(header + 4);
    // A zero length is refused along with the limit; for example 0x40000000 fails while 0x3FFFFFFF
    // passes.
    if (length == 0 || length >= kLengthLimit) return std::nullopt;
    return length;
}

std::array<std::uint8_t, 4> ZlibTrailer(std::uint32_t adler) {
    return {static_cast<std::uint8_t>(adler >> 24), static_cast<std::uint8_t>(adler >> 16),
            static_cast<std::uint8_t>(adler >> 8), static_cast<std::uint8_t>(adler)};
}
