#pragma once
// Small album files made with plain zlib, so the reader is tested against streams it did not write.
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/bytes.h"

namespace album_fixtures {

inline const std::string kSep = "~!@#$%^&*";

// The eight header bytes: magic 0x033E0F0D and the stored length, little-endian.
inline std::string Header(std::uint32_t length, std::uint32_t magic = 0x033E0F0D) {
    std::string header;
    for (int i = 0; i < 4; ++i) header += static_cast<char>((magic >> (8 * i)) & 0xFF);
    for (int i = 0; i < 4; ++i) header += static_cast<char>((length >> (8 * i)) & 0xFF);
    return header;
}

// A zlib stream of the data, made by zlib's own one-call compressor.
inline std::string ZlibStream(const std::string& data, int level = 6) {
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
              static_cast<uLong>(data.size()), level);
    out.resize(size);
    return out;
}

// An album file whose header states `stored` as the length (the real length unless given).
inline platform::ByteSet Album(const std::string& data, std::int64_t stored = -1) {
    const auto length =
        static_cast<std::uint32_t>(stored < 0 ? static_cast<std::int64_t>(data.size()) : stored);
    return platform::ByteSet::FromString(Header(length) + ZlibStream(data));
}

inline std::string Text(const platform::ByteSet& bytes) {
    return std::string(bytes.chars());
}

// The texts of a list of byte sets (a Picture list, or SplitBytes's pieces).
template <class List>
std::vector<std::string> Texts(const List& pieces) {
    std::vector<std::string> texts;
    for (const auto& piece : pieces) texts.push_back(Text(piece));
    return texts;
}

// An album file whose `length` bytes of data are nothing but separators, one after another (the last one may
// be cut short), deflated without ever holding the data: a file of about a thousandth of its data's size.
inline std::string SeparatorOnlyAlbum(std::uint32_t length) {
    std::string chunk;
    while (chunk.size() < (std::size_t{1} << 20)) chunk += kSep;
    std::string file = Header(length);
    z_stream stream{};
    deflateInit(&stream, 6);
    std::vector<Bytef> out(1 << 16);
    std::size_t left = length;
    int result = Z_OK;
    while (result != Z_STREAM_END) {
        const std::size_t step = std::min(left, chunk.size());
        stream.next_in = reinterpret_cast<Bytef*>(chunk.data());
        stream.avail_in = static_cast<uInt>(step);
        left -= step;
        do {
            stream.next_out = out.data();
            stream.avail_out = static_cast<uInt>(out.size());
            result = deflate(&stream, left == 0 ? Z_FINISH : Z_NO_FLUSH);
            file.append(reinterpret_cast<const char*>(out.data()), out.size() - stream.avail_out);
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    return file;
}

// Deterministic bytes: `noise` of 0 gives a smooth, very compressible run; 255 gives noise-like bytes.
inline std::string Pattern(std::size_t size, std::uint32_t seed, unsigned noise) {
    std::string out(size, '\0');
    std::uint32_t state = seed * 2654435761u + 1;
    for (std::size_t i = 0; i < size; ++i) {
        state = state * 1664525u + 1013904223u;
        const unsigned base = static_cast<unsigned>((i / 64) % 200);
        out[i] = static_cast<char>(base + ((state >> 24) & noise));
    }
    return out;
}

}  // namespace album_fixtures
