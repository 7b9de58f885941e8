#include "album/album_stream.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>

#include "album/album_format.h"
#include "album/album_split.h"
#include "platform/byte_buffer.h"
#include "platform/parallel.h"

namespace {

// Each piece is deflated on its own; its dictionary is the window before it, so matches reach across pieces.
// A piece holds one picture, or part of a large one, or several small ones together. The sizes and
// thresholds below were measured on photographs and bitmaps (README, "Album tuning").
constexpr std::size_t kPieceSize = std::size_t{2} << 20;
constexpr std::size_t kMinPieceSize = std::size_t{256} << 10;
constexpr std::size_t kWindowSize = 32768;
// The part of a piece that is deflated by each candidate method to choose the method for the whole piece,
// with the window before it as its dictionary, as the piece itself is deflated.
constexpr std::size_t kSampleSize = 32768;
// Data this small is simply deflated at level 6.
constexpr std::size_t kSmallData = std::size_t{256} << 10;
constexpr unsigned kMaxThreads = 16;

// The album may come out 0.1 % larger than zlib's level 6 would make it, at most. The methods are chosen by
// the samples' estimates, which miss the whole album's size by a few hundredths of a percent: so the estimate
// is kept a little below level 6's size.
constexpr double kSizeAllowance = -0.0002;

struct Method {
    int level;
    int strategy;
    // zlib's largest memory level: half as many blocks, and so fewer Huffman tables, as its default 8.
    int memLevel = 9;
};
constexpr Method kStored{0, Z_DEFAULT_STRATEGY};
// Huffman coding with runs, without searching for matches: much faster than any level.
constexpr Method kHuffmanRuns{6, Z_RLE};
constexpr Method kLevel1{1, Z_DEFAULT_STRATEGY};
constexpr Method kLevel6{Z_DEFAULT_COMPRESSION, Z_DEFAULT_STRATEGY};
// zlib's defaults exactly (level 6, memory level 8): the size the album is held to.
constexpr Method kZlibDefaults{Z_DEFAULT_COMPRESSION, Z_DEFAULT_STRATEGY, 8};

// The time a method takes per byte, roughly, against Huffman coding's.
double RelativeCost(const Method& method) {
    if (method.level == 0) return 0.1;
    if (method.strategy == Z_RLE) return 1;
    return method.level == 1 ? 3 : 4;
}

// zlib's deflateBound for any level, strategy and dictionary, and the few bytes of a flush: deflate never
// writes more than this for `length` bytes.
std::size_t DeflateBound(std::size_t length) {
    return length + ((length + 7) >> 3) + ((length + 63) >> 6) + 5 + 64;
}

// A raw deflate stream (no zlib header or checksum), ended when the stream ends.
class RawDeflater {
  public:
    explicit RawDeflater(Method method) {
        ready_ = deflateInit2(&stream_, method.level, Z_DEFLATED, -MAX_WBITS, method.memLevel,
                              method.strategy) == Z_OK;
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
    // Deflates the input into `out`, and gives how many bytes it wrote there; nothing when `out` is too small
    // or deflate fails. A final piece ends the stream; any other ends on a byte boundary (sync flush) so the
    // next piece can follow it. `out` is not cleared first: deflate writes every byte that is kept.
    std::optional<std::size_t> Deflate(std::span<const std::uint8_t> input, bool final,
                                       std::span<std::uint8_t> out) {
        stream_.next_in = const_cast<Bytef*>(input.data());
        stream_.avail_in = static_cast<uInt>(input.size());
        stream_.next_out = out.data();
        stream_.avail_out = static_cast<uInt>(out.size());
        const int result = deflate(&stream_, final ? Z_FINISH : Z_SYNC_FLUSH);
        const bool done =
            final ? result == Z_STREAM_END : result == Z_OK && stream_.avail_in == 0 && stream_.avail_out > 0;
        if (!done) return std::nullopt;
        return out.size() - stream_.avail_out;
    }

  private:
    z_stream stream_{};
    bool ready_ = false;
};

// The size of the sample deflated by the method, with `window` (the bytes before the sample) as its
// dictionary, as a piece is deflated.
std::size_t TrialSize(std::span<const std::uint8_t> window, std::span<const std::uint8_t> sample,
                      Method method, platform::ByteBuffer& scratch) {
    RawDeflater deflater(method);
    if (!deflater.ready() || !deflater.SetDictionary(window)) return SIZE_MAX;
    scratch.ResizeExactly(DeflateBound(sample.size()));
    return deflater.Deflate(sample, true, {scratch.data(), scratch.size()}).value_or(SIZE_MAX);
}

// What the trials on a sample of a piece estimate: the fastest method that suits it and the method that makes
// it smallest, and the sizes that they and zlib's defaults would give the whole piece.
struct PieceEstimate {
    Method fast = kLevel6;
    Method small = kLevel6;
    double fastSize = 0;
    double smallSize = 0;
    double zlibDefaultsSize = 0;
};

PieceEstimate EstimatePiece(std::span<const std::uint8_t> piece) {
    // The sample is taken from the middle of the piece, and deflated with the window before it, as the
    // piece's own bytes are.
    const std::size_t length = std::min(piece.size(), kSampleSize);
    const std::size_t start = (piece.size() - length) / 2;
    const std::size_t windowStart = start > kWindowSize ? start - kWindowSize : 0;
    const std::span<const std::uint8_t> window = piece.subspan(windowStart, start - windowStart);
    const std::span<const std::uint8_t> sample = piece.subspan(start, length);
    const double scale = static_cast<double>(piece.size()) / static_cast<double>(length);
    platform::ByteBuffer scratch;
    PieceEstimate estimate;
    const std::size_t withRuns = TrialSize(window, sample, kHuffmanRuns, scratch);
    // Data that compresses well (raw bitmaps) gets level 6: there level 1's sample misleads, as over a whole
    // picture level 6 wins.
    if (withRuns < length / 100 * 97) {
        estimate.fastSize = estimate.smallSize = estimate.zlibDefaultsSize =
            static_cast<double>(withRuns) * scale;
        return estimate;
    }
    // Nearly incompressible data (JPEG, PNG, GIF): stored when that is as small as level 6's; else Huffman
    // coding with runs (fast) or whichever of level 1 and level 6 makes the sample smaller (small).
    const std::size_t atDefaults = TrialSize(window, sample, kZlibDefaults, scratch);
    estimate.zlibDefaultsSize = static_cast<double>(atDefaults) * scale;
    const std::size_t stored = length + 5 * (length / 65535 + 1);
    if (stored <= atDefaults + length / 5000) {
        estimate.fast = estimate.small = kStored;
        estimate.fastSize = estimate.smallSize = static_cast<double>(stored) * scale;
        return estimate;
    }
    const std::size_t atLevel1 = TrialSize(window, sample, kLevel1, scratch);
    estimate.small = atLevel1 <= atDefaults ? kLevel1 : kLevel6;
    estimate.smallSize = static_cast<double>(std::min(atLevel1, atDefaults)) * scale;
    estimate.fast = kHuffmanRuns;
    estimate.fastSize = static_cast<double>(withRuns) * scale;
    if (estimate.fastSize <= estimate.smallSize) estimate.small = estimate.fast;
    return estimate;
}

// Chooses each piece's method: the small one everywhere, then the fast one for the pieces where it costs the
// least size per byte, as long as the album stays within its allowance over zlib's defaults' size.
std::vector<Method> ChooseMethods(const std::vector<PieceEstimate>& estimates) {
    std::vector<Method> methods;
    double allowance = 0;
    std::vector<std::size_t> candidates;
    for (std::size_t i = 0; i < estimates.size(); ++i) {
        const PieceEstimate& estimate = estimates[i];
        methods.push_back(estimate.small);
        allowance += estimate.zlibDefaultsSize * (1 + kSizeAllowance) - estimate.smallSize;
        if (estimate.fastSize > estimate.smallSize) candidates.push_back(i);
    }
    // Least growth per byte of the piece first (the time saved grows with the piece's size).
    const auto growthPerByte = [&](std::size_t i) {
        return (estimates[i].fastSize - estimates[i].smallSize) /
               std::max(1.0, estimates[i].zlibDefaultsSize);
    };
    std::sort(candidates.begin(), candidates.end(),
              [&](std::size_t a, std::size_t b) { return growthPerByte(a) < growthPerByte(b); });
    for (const std::size_t i : candidates) {
        const double growth = estimates[i].fastSize - estimates[i].smallSize;
        if (growth > allowance) break;
        allowance -= growth;
        methods[i] = estimates[i].fast;
    }
    return methods;
}

struct Range {
    std::size_t begin;
    std::size_t end;
    std::size_t size() const { return end - begin; }
};

// Adds [begin, end) as pieces of at most kPieceSize bytes, all of about the same size.
void AddPieces(std::vector<Range>& pieces, std::size_t begin, std::size_t end) {
    if (begin >= end) return;
    const std::size_t count = (end - begin + kPieceSize - 1) / kPieceSize;
    const std::size_t size = (end - begin + count - 1) / count;
    for (std::size_t at = begin; at < end; at += size) pieces.push_back({at, std::min(end, at + size)});
}

// Cuts the album data into pieces along its pictures (each ends after its separator), so that each piece
// holds one kind of data and its sample speaks for all of it. Small pictures are grouped.
std::vector<Range> PlanPieces(std::span<const std::uint8_t> data) {
    std::vector<Range> pieces;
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
    const std::span<const std::uint8_t> separator = AlbumSeparatorBytes();
    std::size_t at = 0;
    while ((at = FindSeparator(data, at, separator)) < data.size()) {
        at += separator.size();
        endPicture(at);
    }
    if (pictureStart < data.size()) endPicture(data.size());
    AddPieces(pieces, pending, data.size());
    if (pieces.empty()) pieces.push_back({0, data.size()});
    return pieces;
}

// A piece deflated into its part of the output: how many bytes it took there, and the Adler-32 checksum of
// its input.
struct DeflatedPiece {
    std::size_t size = 0;
    uLong checksum = 0;
    bool ok = false;
};

DeflatedPiece DeflatePiece(std::span<const std::uint8_t> data, Range range, Method method,
                           std::span<std::uint8_t> out) {
    DeflatedPiece piece;
    const std::span<const std::uint8_t> input = data.subspan(range.begin, range.size());
    RawDeflater deflater(method);
    const std::size_t windowStart = range.begin > kWindowSize ? range.begin - kWindowSize : 0;
    if (!deflater.ready() || !deflater.SetDictionary(data.subspan(windowStart, range.begin - windowStart))) {
        return piece;
    }
    const std::optional<std::size_t> written = deflater.Deflate(input, range.end == data.size(), out);
    if (!written) return piece;
    piece.size = *written;
    piece.checksum = adler32(adler32(0, nullptr, 0), input.data(), static_cast<uInt>(input.size()));
    piece.ok = true;
    return piece;
}

platform::ByteSet BytesOf(std::span<const std::uint8_t> bytes) {
    return platform::ByteSet(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

}  // namespace

std::vector<platform::ByteSet> DeflateAlbumStream(std::span<const std::uint8_t> data,
                                                  std::span<const std::uint8_t> prefix) {
    try {
        const bool small = data.size() <= kSmallData;
        const std::vector<Range> plan = small ? std::vector<Range>{{0, data.size()}} : PlanPieces(data);
        const std::size_t pieceCount = plan.size();
        const unsigned threads = platform::ThreadsFor(pieceCount, kMaxThreads);

        // First the trials of every piece, then the choice over the whole album, then the pieces themselves.
        std::vector<Method> methods(pieceCount, kLevel6);
        if (!small) {
            std::vector<PieceEstimate> estimates(pieceCount);
            platform::RunInParallel(0, pieceCount, threads, [&](std::size_t i) {
                estimates[i] = EstimatePiece(data.subspan(plan[i].begin, plan[i].size()));
            });
            methods = ChooseMethods(estimates);
        }
        // All pieces are deflated into one output buffer, each into a part of its own that it cannot outgrow;
        // the album's pieces are then views of their parts, written to the file one after another. One buffer
        // faults in far fewer fresh pages than a buffer per piece.
        std::vector<std::size_t> partStart(pieceCount + 1, 0);
        for (std::size_t i = 0; i < pieceCount; ++i)
            partStart[i + 1] = partStart[i] + DeflateBound(plan[i].size());
        platform::ByteBuffer output(partStart[pieceCount]);
        // The slowest pieces go first, so that no thread is left with a long piece at the end while the
        // others wait.
        std::vector<std::size_t> order(pieceCount);
        for (std::size_t i = 0; i < pieceCount; ++i) order[i] = i;
        const auto work = [&](std::size_t i) {
            return static_cast<double>(plan[i].size()) * RelativeCost(methods[i]);
        };
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return work(a) > work(b); });
        std::vector<DeflatedPiece> pieces(pieceCount);
        platform::RunInParallel(0, pieceCount, threads, [&](std::size_t k) {
            const std::size_t i = order[k];
            const std::span<std::uint8_t> part(output.data() + partStart[i], partStart[i + 1] - partStart[i]);
            pieces[i] = DeflatePiece(data, plan[i], methods[i], part);
        });
        const platform::ByteSet deflated = std::move(output).ToByteSet();

        std::vector<platform::ByteSet> album;
        album.reserve(pieceCount + 2);
        std::vector<std::uint8_t> head(prefix.begin(), prefix.end());
        head.push_back(kZlibDeflate32KiB);
        head.push_back(kZlibDefaultLevel);
        album.emplace_back(std::move(head));
        uLong checksum = adler32(0, nullptr, 0);
        for (std::size_t i = 0; i < pieceCount; ++i) {
            if (!pieces[i].ok) return {};
            album.push_back(deflated.Slice(partStart[i], pieces[i].size));
            checksum = adler32_combine(checksum, pieces[i].checksum, static_cast<z_off_t>(plan[i].size()));
        }
        album.push_back(BytesOf(ZlibTrailer(static_cast<std::uint32_t>(checksum))));
        return album;
    } catch (const std::bad_alloc&) {
        return {};
    } catch (const std::length_error&) {
        return {};
    }
}
