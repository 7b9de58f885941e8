#pragma once
// Building one zlib stream (RFC 1950) for album data, quickly: the data is cut into pieces that are deflated
// in parallel, each with the last 32 KiB before it as its dictionary and each at the level that suits it
// (pictures that are already compressed are stored or only Huffman-coded, raw bitmaps are deflated in full).
// The pieces join into one standard stream that any inflater reads.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/bytes.h"

// `prefix` followed by the zlib stream of data, as the pieces in which it was made, in order; no pieces when
// compression fails or memory runs out.
std::vector<platform::ByteSet> DeflateAlbumStream(std::span<const std::uint8_t> data,
                                                  std::span<const std::uint8_t> prefix);
