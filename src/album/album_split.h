#pragma once
// The album data split into its pictures: every picture's bytes are followed by the Album separator.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "album/picture_list.h"
#include "platform/bytes.h"

// Follows every picture in the album data; nine bytes, no terminating zero.
inline constexpr std::string_view kAlbumSeparator = "~!@#$%^&*";

inline std::span<const std::uint8_t> AlbumSeparatorBytes() {
    return {reinterpret_cast<const std::uint8_t*>(kAlbumSeparator.data()), kAlbumSeparator.size()};
}

// Where the first occurrence of the separator at `from` or after starts in the data; data.size() when there
// is none (and for an empty separator).
std::size_t FindSeparator(std::span<const std::uint8_t> data, std::size_t from,
                          std::span<const std::uint8_t> separator);

// The pieces of data between occurrences of the separator, in order; each occurrence ends a piece (which may
// be empty), and bytes after the last occurrence form a last piece. The search goes on after each occurrence,
// so occurrences never overlap. The pieces share data's buffer. When the memory for the list cannot be had,
// or the data reaches 4 GiB, the list is empty.
PictureList SplitBytes(const platform::ByteSet& data, const platform::ByteSet& separator);
