#include "album/album_codec.h"

#include <libdeflate.h>
#include <zlib.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "album/album_stream.h"
#include "platform/byte_buffer.h"
#include "platform/parallel.h"

namespace {

using platform::ByteSet;

// The most that deflate can expand to: 258 bytes from two bits, plus block overhead.
constexpr std::uint64_t kMaxInflateRatio = 1040;
// Stored lengths from this on are refused: twice of them does not fit a signed 32-bit size.
constexpr std::uint32_t kLengthLimit = std::uint32_t{1} << 30;

std::uint32_t ReadLittleEndian32(const std::uint8_t* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

std::array<std::uint8_t, kAlbumHeaderSize> Header(std::uint32_t length) {
    std::array<std::uint8_t, kAlbumHeaderSize> header{};
    for (int i = 0; i < 4; ++i) {
        header[i] = static_cast<std::uint8_t>(kAlbumMagic >> (8 * i));
        header[4 + i] = static_cast<std::uint8_t>(length >> (8 * i));
    }
    return header;
}

// An inflate stream of the zlib format, ended when it goes out of scope.
class Inflater {
  public:
    Inflater() { ready_ = inflateInit(&stream_) == Z_OK; }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;
    ~Inflater() {
        if (ready_) inflateEnd(&stream_);
    }
    bool ready() const { return ready_; }
    z_stream& stream() { return stream_; }

  private:
    z_stream stream_{};
    bool ready_ = false;
};

struct DecompressorFree {
    void operator()(libdeflate_decompressor* decompressor) const noexcept {
        libdeflate_free_decompressor(decompressor);
    }
};

// The stored length of an album's header, when the album rules accept it: 1 to 2^30 - 1.
std::optional<std::uint32_t> AcceptedLength(const std::uint8_t* header) {
    if (ReadLittleEndian32(header) != kAlbumMagic) return std::nullopt;
    const std::uint32_t length = ReadLittleEndian32(header + 4);
    if (length == 0 || length >= kLengthLimit) return std::nullopt;
    return length;
}

// The first `count` bytes of the pieces, however they are cut; fewer when the pieces hold fewer.
std::vector<std::uint8_t> FirstBytes(const AlbumPieces& pieces, std::size_t count) {
    std::vector<std::uint8_t> bytes;
    for (const ByteSet& piece : pieces) {
        const std::size_t take = std::min(count - bytes.size(), piece.size());
        bytes.insert(bytes.end(), piece.data(), piece.data() + take);
        if (bytes.size() == count) break;
    }
    return bytes;
}

// Data from this size on is searched for separators by several threads at once, a stretch each.
constexpr std::size_t kParallelSplitFrom = std::size_t{16} << 20;
constexpr std::size_t kSplitStretch = std::size_t{4} << 20;

// True when two occurrences of the separator can overlap (as "aa" does in "aaa"): then only a search from
// the start tells which occurrences end the pieces.
bool CanOverlapItself(const ByteSet& separator) {
    const std::size_t length = separator.size();
    for (std::size_t shift = 1; shift < length; ++shift) {
        if (std::memcmp(separator.data(), separator.data() + shift, length - shift) == 0) return true;
    }
    return false;
}

// The first place from `at` on, before `stop`, where a separator could start: its first byte there and its
// last byte `lastOffset` bytes on; `stop` when there is none. Sixteen places are tested at once where the
// processor allows, so that data in which the first byte is common (it is every 256th byte of a JPEG) costs
// no call per occurrence of it. Bytes up to stop - 1 + lastOffset are read.
std::size_t NextCandidate(const std::uint8_t* base, std::size_t at, std::size_t stop, std::uint8_t first,
                          std::uint8_t last, std::size_t lastOffset) {
#if defined(__SSE2__)
    const __m128i firsts = _mm_set1_epi8(static_cast<char>(first));
    const __m128i lasts = _mm_set1_epi8(static_cast<char>(last));
    for (; at + 16 <= stop; at += 16) {
        const __m128i heads = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + at));
        const __m128i tails = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + at + lastOffset));
        const int both =
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(heads, firsts), _mm_cmpeq_epi8(tails, lasts)));
        if (both != 0) return at + static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(both)));
    }
#endif
    for (; at < stop; ++at) {
        if (base[at] == first && base[at + lastOffset] == last) return at;
    }
    return stop;
}

// Writes where each occurrence of the separator that starts in [begin, end) starts, in order and without
// overlaps, to `out` as 32-bit numbers; gives how many there are. A search from the start of the data
// (begin 0) finds them as a reader going from the start would; for a separator that cannot overlap itself any
// stretch gives the same occurrences.
std::size_t FindOccurrences(const std::uint8_t* base, std::size_t size, const std::uint8_t* sep,
                            std::size_t sepSize, std::size_t begin, std::size_t end, std::uint8_t* out) {
    if (size < sepSize) return 0;
    const std::size_t lastStart = std::min(end, size - sepSize + 1);
    std::size_t count = 0;
    std::size_t at = begin;
    while (at < lastStart) {
        const std::size_t hit = NextCandidate(base, at, lastStart, sep[0], sep[sepSize - 1], sepSize - 1);
        if (hit == lastStart) break;
        if (std::memcmp(base + hit, sep, sepSize) == 0) {
            const auto value = static_cast<std::uint32_t>(hit);
            std::memcpy(out + count * sizeof value, &value, sizeof value);
            ++count;
            at = hit + sepSize;
        } else {
            at = hit + 1;
        }
    }
    return count;
}

}  // namespace

AlbumPieces CompressAlbum(const ByteSet& data) {
    if (data.size() > UINT32_MAX) return {};
    const auto header = Header(static_cast<std::uint32_t>(data.size()));
    try {
        if (data.empty()) return {ByteSet(std::vector<std::uint8_t>(header.begin(), header.end()))};
        return DeflateAlbumStream(data.bytes(), header);
    } catch (const std::bad_alloc&) {
        return {};
    }
}

ByteSet CompressData(const ByteSet& data) {
    try {
        const AlbumPieces pieces = CompressAlbum(data);
        std::size_t total = 0;
        for (const ByteSet& piece : pieces) total += piece.size();
        platform::ByteBuffer album;
        album.ResizeExactly(total);
        std::size_t at = 0;
        for (const ByteSet& piece : pieces) {
            std::memcpy(album.data() + at, piece.data(), piece.size());
            at += piece.size();
        }
        return std::move(album).Share();
    } catch (const std::bad_alloc&) {
        return {};
    }
}

bool AlbumReadsBack(const AlbumPieces& album, const ByteSet& data) {
    try {
        const std::vector<std::uint8_t> header = FirstBytes(album, kAlbumHeaderSize);
        if (header.size() < kAlbumHeaderSize) return false;
        const std::optional<std::uint32_t> length = AcceptedLength(header.data());
        if (!length || data.size() > 2ull * *length || data.empty()) return false;

        Inflater inflater;
        if (!inflater.ready()) return false;
        z_stream& stream = inflater.stream();
        std::vector<std::uint8_t> scratch(std::size_t{1} << 18);
        std::size_t compared = 0;
        std::size_t skip = kAlbumHeaderSize;
        for (const ByteSet& piece : album) {
            const std::size_t from = std::min(skip, piece.size());
            skip -= from;
            const std::uint8_t* input = piece.data() + from;
            std::size_t left = piece.size() - from;
            while (left > 0) {
                const std::size_t step = std::min<std::size_t>(left, UINT_MAX);
                stream.next_in = const_cast<Bytef*>(input);
                stream.avail_in = static_cast<uInt>(step);
                int result = Z_OK;
                // Inflates what this input gives, comparing each stretch with the data as it comes.
                do {
                    stream.next_out = scratch.data();
                    stream.avail_out = static_cast<uInt>(scratch.size());
                    result = inflate(&stream, Z_NO_FLUSH);
                    const std::size_t produced = scratch.size() - stream.avail_out;
                    if (produced > data.size() - compared ||
                        std::memcmp(scratch.data(), data.data() + compared, produced) != 0) {
                        return false;
                    }
                    compared += produced;
                    if (result == Z_STREAM_END) return compared == data.size();
                    if (result != Z_OK && result != Z_BUF_ERROR) return false;
                } while (stream.avail_out == 0);
                const std::size_t used = step - stream.avail_in;
                input += used;
                left -= used;
                if (used == 0) return false;  // no progress: the stream is damaged
            }
        }
        return false;  // the stream ends before it is complete
    } catch (const std::bad_alloc&) {
        return false;
    }
}

ByteSet DecompressData(const ByteSet& album) {
    if (album.size() < kAlbumHeaderSize) return {};
    const std::optional<std::uint32_t> length = AcceptedLength(album.data());
    if (!length) return {};

    const std::uint8_t* stream = album.data() + kAlbumHeaderSize;
    const std::size_t streamSize = album.size() - kAlbumHeaderSize;
    // Twice the stored length at most; and never more than the stream could hold, so a small file that claims
    // a huge length costs no more memory than its stream can really produce.
    const std::uint64_t reachable = static_cast<std::uint64_t>(streamSize) * kMaxInflateRatio + 65536;
    const std::size_t limit = static_cast<std::size_t>(std::min<std::uint64_t>(2ull * *length, reachable));
    try {
        std::unique_ptr<libdeflate_decompressor, DecompressorFree> decompressor(
            libdeflate_alloc_decompressor());
        if (!decompressor) return {};
        // The stored length is what the data really has in every album the maker writes: one buffer of it,
        // filled once. Only a stream longer than its claim is inflated again, into room for twice the claim.
        std::size_t capacity = std::min<std::size_t>(*length, limit);
        platform::ByteBuffer out;
        for (;;) {
            out.ResizeExactly(capacity);
            std::size_t produced = 0;
            libdeflate_result result = LIBDEFLATE_BAD_DATA;
            {
                const platform::PagesAhead pages(out);
                result = libdeflate_zlib_decompress(decompressor.get(), stream, streamSize, out.data(),
                                                    capacity, &produced);
            }
            if (result == LIBDEFLATE_SUCCESS) {
                out.Resize(produced);
                out.ShrinkToFit();
                return std::move(out).Share();
            }
            if (result != LIBDEFLATE_INSUFFICIENT_SPACE || capacity >= limit) return {};
            capacity = limit;
            out = platform::ByteBuffer();
        }
    } catch (const std::bad_alloc&) {
        return {};
    }
}

PictureList SplitBytes(const ByteSet& data, const ByteSet& separator) {
    const std::size_t size = data.size();
    if (size == 0 || size > UINT32_MAX) return {};
    try {
        const std::size_t sepSize = separator.size();
        platform::ByteBuffer ends;
        std::size_t count = 0;
        if (sepSize > 0) {
            const std::uint8_t* base = data.data();
            const std::uint8_t* sep = separator.data();
            // Large data is searched in stretches, several at once. Each stretch writes where its occurrences
            // start into a room of its own that holds as many as the stretch can; the rooms are then closed
            // up. Only the part that the occurrences fill is ever touched.
            const bool parallel = size >= kParallelSplitFrom && !CanOverlapItself(separator);
            const std::size_t stretch = parallel ? kSplitStretch : size;
            const std::size_t stretches = (size + stretch - 1) / stretch;
            const std::size_t room = stretch / sepSize + 1;
            ends.ResizeExactly(stretches * room * sizeof(std::uint32_t));
            std::vector<std::size_t> found(stretches);
            const auto search = [&](std::size_t i) {
                found[i] = FindOccurrences(base, size, sep, sepSize, i * stretch, (i + 1) * stretch,
                                           ends.data() + i * room * sizeof(std::uint32_t));
            };
            if (parallel) {
                platform::RunInParallel(0, stretches, platform::ThreadsFor(stretches), search);
            } else {
                search(0);
            }
            for (std::size_t i = 0; i < stretches; ++i) {
                if (i * room != count && found[i] > 0) {
                    std::memmove(ends.data() + count * sizeof(std::uint32_t),
                                 ends.data() + i * room * sizeof(std::uint32_t),
                                 found[i] * sizeof(std::uint32_t));
                }
                count += found[i];
            }
        } else {
            ends.ResizeExactly(sizeof(std::uint32_t));
        }
        // Bytes after the last separator form a last piece.
        std::size_t pieceStart = 0;
        if (count > 0) {
            std::uint32_t last = 0;
            std::memcpy(&last, ends.data() + (count - 1) * sizeof last, sizeof last);
            pieceStart = last + sepSize;
        }
        if (pieceStart < size) {
            const auto value = static_cast<std::uint32_t>(size);
            std::memcpy(ends.data() + count * sizeof value, &value, sizeof value);
            ++count;
        }
        ends.Resize(count * sizeof(std::uint32_t));
        ends.ShrinkToFit();
        return PictureList(data, std::move(ends).Share(), static_cast<std::uint32_t>(sepSize));
    } catch (const std::bad_alloc&) {
        return {};
    }
}
