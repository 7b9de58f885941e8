#include "album/album_codec.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "album/album_format.h"
#include "album/album_stream.h"
#include "platform/byte_buffer.h"

namespace {

using platform::ByteSet;

// The most that deflate can expand to: 258 bytes from two bits, plus block overhead.
constexpr std::uint64_t kMaxInflateRatio = 1040;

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

}  // namespace

AlbumPieces CompressAlbum(const ByteSet& data) {
    if (data.size() > UINT32_MAX) return {};
    const auto header = AlbumHeader(static_cast<std::uint32_t>(data.size()));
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
        return std::move(album).ToByteSet();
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
                // Inflates what this input gives, comparing each output with the data as it comes.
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
                const platform::PrefaultThread prefault(out);
                result = libdeflate_zlib_decompress(decompressor.get(), stream, streamSize, out.data(),
                                                    capacity, &produced);
            }
            if (result == LIBDEFLATE_SUCCESS) {
                out.Resize(produced);
                out.ShrinkToFit();
                return std::move(out).ToByteSet();
            }
            if (result != LIBDEFLATE_INSUFFICIENT_SPACE || capacity >= limit) return {};
            capacity = limit;
            out = platform::ByteBuffer();
        }
    } catch (const std::bad_alloc&) {
        return {};
    }
}
