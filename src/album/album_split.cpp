#include "album/album_split.h"

#include <climits>
#include <cstring>
#include <new>

#include "platform/byte_buffer.h"

std::size_t FindSeparator(std::span<const std::uint8_t> data, std::size_t from,
                          std::span<const std::uint8_t> separator) {
    const std::size_t length = separator.size();
    if (length == 0 || data.size() < length) return data.size();
    const std::uint8_t* base = data.data();
    const std::size_t lastStart = data.size() - length;
    // memchr finds each place where the first byte stands; only there are the other bytes compared.
    while (from <= lastStart) {
        const void* hit = std::memchr(base + from, separator[0], lastStart - from + 1);
        if (!hit) break;
        const auto at = static_cast<std::size_t>(static_cast<const std::uint8_t*>(hit) - base);
        if (std::memcmp(base + at + 1, separator.data() + 1, length - 1) == 0) return at;
        from = at + 1;
    }
    return data.size();
}

PictureList SplitBytes(const platform::ByteSet& data, const platform::ByteSet& separator) {
    const std::size_t size = data.size();
    if (size == 0 || size > UINT32_MAX) return {};
    try {
        const std::size_t gap = separator.size();
        // Where each picture ends, four bytes a picture, in room for as many as the data can hold: only the
        // part that the pictures fill is ever touched.
        platform::ByteBuffer ends((gap == 0 ? 1 : size / gap + 1) * sizeof(std::uint32_t));
        std::size_t count = 0;
        const auto addEnd = [&](std::size_t end) {
            const auto value = static_cast<std::uint32_t>(end);
            std::memcpy(ends.data() + count * sizeof value, &value, sizeof value);
            ++count;
        };
        std::size_t start = 0;
        for (std::size_t at = FindSeparator(data.bytes(), 0, separator.bytes()); at < size;
             at = FindSeparator(data.bytes(), start, separator.bytes())) {
            addEnd(at);
            start = at + gap;
        }
        // Bytes after the last separator form a last piece.
        if (start < size) addEnd(size);
        ends.Resize(count * sizeof(std::uint32_t));
        ends.ShrinkToFit();
        return PictureList(data, std::move(ends).ToByteSet(), static_cast<std::uint32_t>(gap));
    } catch (const std::bad_alloc&) {
        return {};
    }
}
