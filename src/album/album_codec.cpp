#include "album/album_codec.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <new>
#include <optional>

#include "album/album_stream.h"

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

// Inflates the stream into a buffer that grows with the output, never beyond `limit` bytes.
std::optional<std::vector<std::uint8_t>> Inflate(const std::uint8_t* input, std::size_t inputSize,
                                                 std::size_t expected, std::size_t limit) {
    Inflater inflater;
    if (!inflater.ready()) return std::nullopt;
    z_stream& stream = inflater.stream();

    // Room for the length the header promises and a little more; the rest only when the data needs it.
    std::vector<std::uint8_t> out(std::min(limit, expected + expected / 64 + 4096));
    std::size_t produced = 0;
    std::size_t consumed = 0;
    for (;;) {
        if (stream.avail_in == 0 && consumed < inputSize) {
            const std::size_t step = std::min<std::size_t>(inputSize - consumed, UINT_MAX);
            stream.next_in = const_cast<Bytef*>(input + consumed);
            stream.avail_in = static_cast<uInt>(step);
            consumed += step;
        }
        if (produced == out.size() && out.size() < limit) {
            out.resize(std::min(limit, std::max(out.size() + out.size() / 2, out.size() + 65536)));
        }
        const std::size_t room = std::min<std::size_t>(out.size() - produced, UINT_MAX);
        stream.next_out = out.data() + produced;
        stream.avail_out = static_cast<uInt>(room);
        const int result = inflate(&stream, Z_NO_FLUSH);
        produced += room - stream.avail_out;
        if (result == Z_STREAM_END) break;
        if (result != Z_OK && result != Z_BUF_ERROR) return std::nullopt;  // damaged stream
        if (result == Z_BUF_ERROR && stream.avail_out == 0 && out.size() >= limit)
            return std::nullopt;  // too long
        if (stream.avail_out > 0 && stream.avail_in == 0 && consumed == inputSize)
            return std::nullopt;  // cut off
    }
    out.resize(produced);
    if (produced < out.capacity() / 2) out.shrink_to_fit();
    return out;
}

}  // namespace

ByteSet CompressData(const ByteSet& data) {
    if (data.size() > UINT32_MAX) return {};
    const auto header = Header(static_cast<std::uint32_t>(data.size()));
    if (data.empty()) return ByteSet(std::vector<std::uint8_t>(header.begin(), header.end()));
    std::optional<std::vector<std::uint8_t>> album = DeflateAlbumStream(data.bytes(), header);
    if (!album) return {};
    return ByteSet(std::move(*album));
}

ByteSet DecompressData(const ByteSet& album) {
    if (album.size() < kAlbumHeaderSize) return {};
    const std::uint8_t* bytes = album.data();
    if (ReadLittleEndian32(bytes) != kAlbumMagic) return {};
    const std::uint32_t length = ReadLittleEndian32(bytes + 4);
    if (length == 0 || length >= kLengthLimit) return {};

    const std::size_t streamSize = album.size() - kAlbumHeaderSize;
    // Twice the stored length at most; and never more than the stream could hold, so a small file that claims
    // a huge length costs no more memory than its stream can really produce.
    const std::uint64_t reachable = static_cast<std::uint64_t>(streamSize) * kMaxInflateRatio + 65536;
    const std::size_t limit = static_cast<std::size_t>(std::min<std::uint64_t>(2ull * length, reachable));
    try {
        std::optional<std::vector<std::uint8_t>> data =
            Inflate(bytes + kAlbumHeaderSize, streamSize, std::min<std::size_t>(length, limit), limit);
        if (!data) return {};
        return ByteSet(std::move(*data));
    } catch (const std::bad_alloc&) {
        return {};
    } catch (const std::length_error&) {
        return {};
    }
}

std::vector<ByteSet> SplitBytes(const ByteSet& data, const ByteSet& separator) {
    std::vector<ByteSet> pieces;
    const std::size_t size = data.size();
    if (size == 0) return pieces;
    const std::size_t sepSize = separator.size();
    if (sepSize == 0) {
        pieces.push_back(data);
        return pieces;
    }
    const std::uint8_t* base = data.data();
    const std::uint8_t* sep = separator.data();
    std::size_t pieceStart = 0;
    std::size_t at = 0;
    while (size - at >= sepSize) {
        const void* found = std::memchr(base + at, sep[0], size - at - sepSize + 1);
        if (!found) break;
        const std::size_t hit = static_cast<std::size_t>(static_cast<const std::uint8_t*>(found) - base);
        if (std::memcmp(base + hit, sep, sepSize) == 0) {
            pieces.push_back(data.Slice(pieceStart, hit - pieceStart));
            pieceStart = hit + sepSize;
            at = pieceStart;
        } else {
            at = hit + 1;
        }
    }
    if (pieceStart < size) pieces.push_back(data.Slice(pieceStart, size - pieceStart));
    return pieces;
}
