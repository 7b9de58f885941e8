#include "album/album_stream.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <new>
#include <string_view>
#include <system_error>
#include <thread>

#include "platform/byte_buffer.h"

namespace {

// Each piece is deflated on its own; its dictionary is the window before it, so matches reach across pieces.
// A piece holds one picture, or part of a large one, or several small ones together.
constexpr std::size_t kPieceSize = std::size_t{2} << 20;
constexpr std::size_t kMinPieceSize = std::size_t{256} << 10;
constexpr std::string_view kSeparator = "~!@#$%^&*";
constexpr std::size_t kWindowSize = 32768;
// The part of a piece that is trial-compressed to choose how the whole piece is compressed.
constexpr std::size_t kSampleSize = 65536;
// Data this small is simply deflated at the default level.
constexpr std::size_t kSmallData = 4 * kSampleSize;
constexpr int kMaxThreads = 16;

struct Method {
    int level;
    int strategy;
};
constexpr Method kStored{0, Z_DEFAULT_STRATEGY};
constexpr Method kHuffmanRuns{6, Z_RLE};
constexpr Method kFast{1, Z_DEFAULT_STRATEGY};
constexpr Method kDefault{Z_DEFAULT_COMPRESSION, Z_DEFAULT_STRATEGY};

// A raw deflate stream (no zlib header or checksum), ended when the stream ends.
class RawDeflater {
  public:
    explicit RawDeflater(Method method) {
        ready_ = deflateInit2(&stream_, method.level, Z_DEFLATED, -MAX_WBITS, 8, method.strategy) == Z_OK;
    }
    RawDeflater(const RawDeflater&) = delete;
    RawDeflater& operator=(const RawDeflater&) = delete;
    ~RawDeflater() {
        if (ready_) deflateEnd(&stream_);
    }

    bool ready() const { return ready_; }
    bool SetDictionary(std::span<const std::uint8_t> window) {
        return window.empty() ||
               deflateSetDictionary(&stream_, window.data(), static_cast<uInt>(window.size())) == Z_OK;
    }
    // Deflates the input into out (replacing its content). A final piece ends the stream; any other ends on a
    // byte boundary (sync flush) so the next piece can follow it. The room is not cleared first: deflate
    // writes every byte that is kept.
    bool Deflate(std::span<const std::uint8_t> input, bool final, platform::ByteBuffer& out) {
        out.ResizeExactly(deflateBound(&stream_, static_cast<uLong>(input.size())) + 64);
        stream_.next_in = const_cast<Bytef*>(input.data());
        stream_.avail_in = static_cast<uInt>(input.size());
        const int flush = final ? Z_FINISH : Z_SYNC_FLUSH;
        std::size_t written = 0;
        for (;;) {
            stream_.next_out = out.data() + written;
            stream_.avail_out = static_cast<uInt>(out.size() - written);
            const int result = deflate(&stream_, flush);
            written = out.size() - stream_.avail_out;
            if (result == Z_STREAM_END || (!final && result == Z_OK && stream_.avail_out > 0)) break;
            if (result != Z_OK && result != Z_BUF_ERROR) return false;
            out.Resize(out.size() + out.size() / 2 + 1024);
        }
        out.Resize(written);
        return true;
    }

  private:
    z_stream stream_{};
    bool ready_ = false;
};

std::size_t TrialSize(std::span<const std::uint8_t> sample, Method method, platform::ByteBuffer& scratch) {
    RawDeflater deflater(method);
    if (!deflater.ready() || !deflater.Deflate(sample, true, scratch)) return SIZE_MAX;
    return scratch.size();
}

// Chooses how to compress a piece from trials on a sample of it. Data that compresses well (raw bitmaps) gets
// the default level. Nearly incompressible data (JPEG, PNG, GIF) gets the fastest method whose result lies
// within 0.05 % of the default level's: stored, Huffman-coded with runs, or the fast level when that is no
// larger.
Method ChooseMethod(std::span<const std::uint8_t> piece) {
    const std::size_t length = std::min(piece.size(), kSampleSize);
    const std::span<const std::uint8_t> sample = piece.subspan((piece.size() - length) / 2, length);
    platform::ByteBuffer scratch;
    const std::size_t withRuns = TrialSize(sample, kHuffmanRuns, scratch);
    // On compressible data the fast level's sample misleads: over a whole picture the default level wins.
    if (withRuns < length / 100 * 97) return kDefault;
    const std::size_t atDefault = TrialSize(sample, kDefault, scratch);
    const std::size_t tolerance = length / 2000;
    const std::size_t stored = length + 5 * (length / 65535 + 1);
    if (stored <= atDefault + tolerance) return kStored;
    if (withRuns <= atDefault + tolerance) return kHuffmanRuns;
    return TrialSize(sample, kFast, scratch) <= atDefault ? kFast : kDefault;
}

struct Span {
    std::size_t begin;
    std::size_t end;
};

// Adds [begin, end) as pieces of at most kPieceSize bytes, all of about the same size.
void AddPieces(std::vector<Span>& pieces, std::size_t begin, std::size_t end) {
    if (begin >= end) return;
    const std::size_t count = (end - begin + kPieceSize - 1) / kPieceSize;
    const std::size_t size = (end - begin + count - 1) / count;
    for (std::size_t at = begin; at < end; at += size) pieces.push_back({at, std::min(end, at + size)});
}

// Cuts the album data into pieces along its pictures (each ends after its separator), so that each piece
// holds one kind of data and its sample speaks for all of it. Small pictures are grouped.
std::vector<Span> PlanPieces(std::span<const std::uint8_t> data) {
    std::vector<Span> pieces;
    std::size_t pending = 0;  // start of the small pictures not yet given a piece
    std::size_t pictureStart = 0;
    auto endPicture = [&](std::size_t pictureEnd) {
        if (pictureEnd - pictureStart >= kMinPieceSize) {
            AddPieces(pieces, pending, pictureStart);
            AddPieces(pieces, pictureStart, pictureEnd);
            pending = pictureEnd;
        } else if (pictureEnd - pending >= kMinPieceSize) {
            AddPieces(pieces, pending, pictureEnd);
            pending = pictureEnd;
        }
        pictureStart = pictureEnd;
    };
    const std::uint8_t* base = data.data();
    std::size_t at = 0;
    while (data.size() - at >= kSeparator.size()) {
        const void* found = std::memchr(base + at, kSeparator[0], data.size() - at - kSeparator.size() + 1);
        if (!found) break;
        const std::size_t hit = static_cast<std::size_t>(static_cast<const std::uint8_t*>(found) - base);
        if (std::memcmp(base + hit, kSeparator.data(), kSeparator.size()) == 0) {
            at = hit + kSeparator.size();
            endPicture(at);
        } else {
            at = hit + 1;
        }
    }
    if (pictureStart < data.size()) endPicture(data.size());
    AddPieces(pieces, pending, data.size());
    if (pieces.empty()) pieces.push_back({0, data.size()});
    return pieces;
}

struct Piece {
    platform::ByteSet bytes;
    uLong checksum = 0;
    bool ok = false;
};

Piece CompressPiece(std::span<const std::uint8_t> data, std::size_t begin, std::size_t end, bool small) {
    Piece piece;
    try {
        const std::span<const std::uint8_t> input = data.subspan(begin, end - begin);
        const Method method = small ? kDefault : ChooseMethod(input);
        RawDeflater deflater(method);
        const std::size_t windowStart = begin > kWindowSize ? begin - kWindowSize : 0;
        if (!deflater.ready() || !deflater.SetDictionary(data.subspan(windowStart, begin - windowStart))) {
            return piece;
        }
        platform::ByteBuffer out;
        if (!deflater.Deflate(input, end == data.size(), out)) return piece;
        // The room that deflate did not fill goes back (a large block shrinks in place).
        out.ShrinkToFit();
        piece.bytes = std::move(out).Share();
        piece.checksum = adler32(adler32(0, nullptr, 0), input.data(), static_cast<uInt>(input.size()));
        piece.ok = true;
    } catch (const std::bad_alloc&) {
        piece.ok = false;
    }
    return piece;
}

// Runs work(i) for every i in [first, last) on up to `threads` threads, the calling thread among them. The
// indices are taken in order, so the earlier pieces are ready first.
template <class Work>
void RunInParallel(std::size_t first, std::size_t last, unsigned threads, const Work& work) {
    std::atomic<std::size_t> next{first};
    auto worker = [&] {
        for (std::size_t i = next++; i < last; i = next++) work(i);
    };
    std::vector<std::jthread> helpers;
    try {
        for (unsigned t = 1; t < threads; ++t) helpers.emplace_back(worker);
    } catch (const std::system_error&) {
        // Fewer helpers than hoped for: the pieces are still all done.
    }
    worker();
}

platform::ByteSet BytesOf(std::span<const std::uint8_t> bytes) {
    return platform::ByteSet(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

}  // namespace

std::vector<platform::ByteSet> DeflateAlbumStream(std::span<const std::uint8_t> data,
                                                  std::span<const std::uint8_t> prefix) {
    try {
        const bool small = data.size() <= kSmallData;
        const std::vector<Span> plan = small ? std::vector<Span>{{0, data.size()}} : PlanPieces(data);
        const std::size_t pieceCount = plan.size();
        const unsigned threads = static_cast<unsigned>(std::clamp<std::size_t>(
            std::min<std::size_t>(std::thread::hardware_concurrency(), pieceCount), 1, kMaxThreads));

        // Every piece keeps its own buffer: they are the album, and are written to the file one after another.
        std::vector<Piece> pieces(pieceCount);
        RunInParallel(0, pieceCount, threads,
                      [&](std::size_t i) { pieces[i] = CompressPiece(data, plan[i].begin, plan[i].end, small); });

        std::vector<platform::ByteSet> album;
        album.reserve(pieceCount + 2);
        std::vector<std::uint8_t> head(prefix.begin(), prefix.end());
        head.push_back(0x78);  // deflate, 32 KiB window
        head.push_back(0x9C);  // default level, no dictionary; (0x78 << 8 | 0x9C) is a multiple of 31
        album.emplace_back(std::move(head));
        uLong checksum = adler32(0, nullptr, 0);
        for (std::size_t i = 0; i < pieceCount; ++i) {
            Piece& piece = pieces[i];
            if (!piece.ok) return {};
            album.push_back(std::move(piece.bytes));
            const std::size_t length = plan[i].end - plan[i].begin;
            checksum = adler32_combine(checksum, piece.checksum, static_cast<z_off_t>(length));
        }
        const std::array<std::uint8_t, 4> trailer = {
            static_cast<std::uint8_t>(checksum >> 24), static_cast<std::uint8_t>(checksum >> 16),
            static_cast<std::uint8_t>(checksum >> 8), static_cast<std::uint8_t>(checksum)};
        album.push_back(BytesOf(trailer));
        return album;
    } catch (const std::bad_alloc&) {
        return {};
    } catch (const std::length_error&) {
        return {};
    }
}
