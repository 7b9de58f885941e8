#include "album/album_stream.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <optional>
#include <string_view>

#include "platform/byte_buffer.h"
#include "platform/parallel.h"

namespace {

// Each piece is deflated on its own; its dictionary is the window before it, so matches reach across pieces.
// A piece holds one picture, or part of a large one, or several small ones together.
constexpr std::size_t kPieceSize = std::size_t{2} << 20;
constexpr std::size_t kMinPieceSize = std::size_t{256} << 10;
constexpr std::string_view kSeparator = "~!@#$%^&*";
constexpr std::size_t kWindowSize = 32768;
// The part of a piece that is trial-compressed to choose how the whole piece is compressed. With the window
// before it as the dictionary, 32 KiB foretells as well as 64 KiB without; 16 KiB misleads.
constexpr std::size_t kSampleSize = 32768;
// Data this small is simply deflated at the default level.
constexpr std::size_t kSmallData = std::size_t{256} << 10;
constexpr unsigned kMaxThreads = 16;

// The album may come out 0.1 % larger than zlib's default level would make it, at most. The methods are
// chosen against the samples' forecast, which misses the whole album's sizes by a few hundredths of a
// percent (photographs: the album comes out 0.03 % larger against the default level than forecast): so the
// forecast is kept 0.02 % below the default level's size.
constexpr double kSizeAllowance = -0.0002;

struct Method {
    int level;
    int strategy;
    // 9 halves the number of blocks and so their Huffman tables against zlib's 8: about 0.13 % smaller on
    // photographs, at no cost in speed.
    int memLevel = 9;
};
constexpr Method kStored{0, Z_DEFAULT_STRATEGY};
// Huffman coding with runs, without searching for matches: 3 to 4 times as fast as any level.
constexpr Method kHuffmanRuns{6, Z_RLE};
constexpr Method kFast{1, Z_DEFAULT_STRATEGY};
constexpr Method kDefault{Z_DEFAULT_COMPRESSION, Z_DEFAULT_STRATEGY};
// zlib's default level exactly, the yardstick of the album's size.
constexpr Method kYardstick{Z_DEFAULT_COMPRESSION, Z_DEFAULT_STRATEGY, 8};

// The time a method takes per byte, roughly, against Huffman coding's.
double RelativeCost(const Method& method) {
    if (method.level == 0) return 0.1;
    if (method.strategy == Z_RLE) return 1;
    return method.level == 1 ? 3 : 4;
}

// Room that deflate never outgrows for `length` bytes, whatever its level, strategy and dictionary: zlib's
// own bound for any settings, and the few bytes of a flush.
std::size_t DeflateRoom(std::size_t length) {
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
    // Deflates the input into `room`, and gives how many bytes it wrote there; nothing when the room is too
    // small or deflate fails. A final piece ends the stream; any other ends on a byte boundary (sync flush)
    // so the next piece can follow it. The room is not cleared first: deflate writes every byte that is kept.
    std::optional<std::size_t> Deflate(std::span<const std::uint8_t> input, bool final,
                                       std::span<std::uint8_t> room) {
        stream_.next_in = const_cast<Bytef*>(input.data());
        stream_.avail_in = static_cast<uInt>(input.size());
        stream_.next_out = room.data();
        stream_.avail_out = static_cast<uInt>(room.size());
        const int result = deflate(&stream_, final ? Z_FINISH : Z_SYNC_FLUSH);
        const bool done =
            final ? result == Z_STREAM_END : result == Z_OK && stream_.avail_in == 0 && stream_.avail_out > 0;
        if (!done) return std::nullopt;
        return room.size() - stream_.avail_out;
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
    scratch.ResizeExactly(DeflateRoom(sample.size()));
    return deflater.Deflate(sample, true, {scratch.data(), scratch.size()}).value_or(SIZE_MAX);
}

// What trials on a sample of a piece foretell: a cheap and a good way to compress it, and the sizes that they
// and zlib's default level would give the whole piece.
struct Forecast {
    Method cheap = kDefault;
    Method good = kDefault;
    double cheapSize = 0;
    double goodSize = 0;
    double yardstickSize = 0;
};

Forecast ForecastPiece(std::span<const std::uint8_t> piece) {
    // The sample is taken from the middle of the piece, and deflated with the window before it, as the
    // piece's own bytes are.
    const std::size_t length = std::min(piece.size(), kSampleSize);
    const std::size_t start = (piece.size() - length) / 2;
    const std::size_t windowStart = start > kWindowSize ? start - kWindowSize : 0;
    const std::span<const std::uint8_t> window = piece.subspan(windowStart, start - windowStart);
    const std::span<const std::uint8_t> sample = piece.subspan(start, length);
    const double scale = static_cast<double>(piece.size()) / static_cast<double>(length);
    platform::ByteBuffer scratch;
    Forecast forecast;
    const std::size_t withRuns = TrialSize(window, sample, kHuffmanRuns, scratch);
    // Data that compresses well (raw bitmaps) gets the default level; the fast level's sample misleads there,
    // as over a whole picture the default level wins.
    if (withRuns < length / 100 * 97) {
        forecast.cheapSize = forecast.goodSize = forecast.yardstickSize =
            static_cast<double>(withRuns) * scale;
        return forecast;
    }
    // Nearly incompressible data (JPEG, PNG, GIF): stored when that is as small as the default level's;
    // else Huffman coding with runs (cheap) or the fast level (good: on photographs smaller than the default
    // level's and about as fast).
    const std::size_t atDefault = TrialSize(window, sample, kYardstick, scratch);
    forecast.yardstickSize = static_cast<double>(atDefault) * scale;
    const std::size_t stored = length + 5 * (length / 65535 + 1);
    if (stored <= atDefault + length / 5000) {
        forecast.cheap = forecast.good = kStored;
        forecast.cheapSize = forecast.goodSize = static_cast<double>(stored) * scale;
        return forecast;
    }
    const std::size_t fast = TrialSize(window, sample, kFast, scratch);
    forecast.good = fast <= atDefault ? kFast : kDefault;
    forecast.goodSize = static_cast<double>(std::min(fast, atDefault)) * scale;
    forecast.cheap = kHuffmanRuns;
    forecast.cheapSize = static_cast<double>(withRuns) * scale;
    if (forecast.cheapSize <= forecast.goodSize) forecast.good = forecast.cheap;
    return forecast;
}

// Chooses each piece's method: the good one everywhere, then the cheap one for the pieces where it costs the
// least size per byte, as long as the album stays within its allowance over the default level's size.
std::vector<Method> ChooseMethods(const std::vector<Forecast>& forecasts) {
    std::vector<Method> methods;
    double allowance = 0;
    std::vector<std::size_t> candidates;
    for (std::size_t i = 0; i < forecasts.size(); ++i) {
        const Forecast& forecast = forecasts[i];
        methods.push_back(forecast.good);
        allowance += forecast.yardstickSize * (1 + kSizeAllowance) - forecast.goodSize;
        if (forecast.cheapSize > forecast.goodSize) candidates.push_back(i);
    }
    // Cheapest first: the least growth per byte of the piece (the time saved grows with the piece's size).
    const auto growthPerByte = [&](std::size_t i) {
        return (forecasts[i].cheapSize - forecasts[i].goodSize) / std::max(1.0, forecasts[i].yardstickSize);
    };
    std::sort(candidates.begin(), candidates.end(),
              [&](std::size_t a, std::size_t b) { return growthPerByte(a) < growthPerByte(b); });
    for (const std::size_t i : candidates) {
        const double growth = forecasts[i].cheapSize - forecasts[i].goodSize;
        if (growth > allowance) break;
        allowance -= growth;
        methods[i] = forecasts[i].cheap;
    }
    return methods;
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

// A piece deflated into its room: how many bytes it took there, and the Adler-32 checksum of its input.
struct Piece {
    std::size_t size = 0;
    uLong checksum = 0;
    bool ok = false;
};

Piece CompressPiece(std::span<const std::uint8_t> data, Span span, Method method,
                    std::span<std::uint8_t> room) {
    Piece piece;
    const std::span<const std::uint8_t> input = data.subspan(span.begin, span.end - span.begin);
    RawDeflater deflater(method);
    const std::size_t windowStart = span.begin > kWindowSize ? span.begin - kWindowSize : 0;
    if (!deflater.ready() || !deflater.SetDictionary(data.subspan(windowStart, span.begin - windowStart))) {
        return piece;
    }
    const std::optional<std::size_t> written = deflater.Deflate(input, span.end == data.size(), room);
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
        const std::vector<Span> plan = small ? std::vector<Span>{{0, data.size()}} : PlanPieces(data);
        const std::size_t pieceCount = plan.size();
        const unsigned threads = platform::ThreadsFor(pieceCount, kMaxThreads);

        // First the trials of every piece, then the choice over the whole album, then the pieces themselves.
        std::vector<Method> methods(pieceCount, kDefault);
        if (!small) {
            std::vector<Forecast> forecasts(pieceCount);
            platform::RunInParallel(0, pieceCount, threads, [&](std::size_t i) {
                forecasts[i] = ForecastPiece(data.subspan(plan[i].begin, plan[i].end - plan[i].begin));
            });
            methods = ChooseMethods(forecasts);
        }
        // All pieces are deflated into one buffer, each into a room of its own that it cannot outgrow; the
        // album's pieces are then views of their rooms, written to the file one after another. One buffer
        // faults in far fewer fresh pages than a buffer per piece.
        std::vector<std::size_t> roomStart(pieceCount + 1, 0);
        for (std::size_t i = 0; i < pieceCount; ++i) {
            roomStart[i + 1] = roomStart[i] + DeflateRoom(plan[i].end - plan[i].begin);
        }
        platform::ByteBuffer rooms(roomStart[pieceCount]);
        // The slowest pieces go first, so that no thread is left with a long piece at the end while the
        // others wait.
        std::vector<std::size_t> order(pieceCount);
        for (std::size_t i = 0; i < pieceCount; ++i) order[i] = i;
        const auto work = [&](std::size_t i) {
            return static_cast<double>(plan[i].end - plan[i].begin) * RelativeCost(methods[i]);
        };
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return work(a) > work(b); });
        std::vector<Piece> pieces(pieceCount);
        platform::RunInParallel(0, pieceCount, threads, [&](std::size_t k) {
            const std::size_t i = order[k];
            const std::span<std::uint8_t> room(rooms.data() + roomStart[i], roomStart[i + 1] - roomStart[i]);
            pieces[i] = CompressPiece(data, plan[i], methods[i], room);
        });
        const platform::ByteSet deflated = std::move(rooms).Share();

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
            album.push_back(deflated.Slice(roomStart[i], piece.size));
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
