// Album writing and reading on realistic data, with plain zlib on the same bytes in the same run:
//   ~200 MB of photographic JPEGs (quality 90) and ~50 MB of 24-bit BMPs, made here with QImage.
// ALBUM_BENCH_SCALE (default 1) scales both sets, e.g. ALBUM_BENCH_SCALE=0.05 for a quick run.
// Counters: size_vs_level6 (album stream / compress2 level 6 stream), peak_per_data (the memory that reading
// holds at its peak, the album's own bytes included, per byte of album data; counted through operator new).
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <zlib.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <map>
#include <mutex>
#include <new>
#include <random>
#include <string>
#include <thread>

#include "album/album_codec.h"

// Every allocation through operator new is counted, so a benchmark can see the most memory held at once.
namespace {
std::atomic<long long> g_liveBytes{0};
std::atomic<long long> g_peakBytes{0};

void* Allocate(std::size_t size) {
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    const long long live = g_liveBytes += static_cast<long long>(malloc_usable_size(p));
    long long peak = g_peakBytes.load();
    while (live > peak && !g_peakBytes.compare_exchange_weak(peak, live)) {
    }
    return p;
}
void Release(void* p) {
    if (!p) return;
    g_liveBytes -= static_cast<long long>(malloc_usable_size(p));
    std::free(p);
}
}  // namespace

void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void operator delete(void* p) noexcept {
    Release(p);
}
void operator delete[](void* p) noexcept {
    Release(p);
}
void operator delete(void* p, std::size_t) noexcept {
    Release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    Release(p);
}

namespace {

using platform::ByteSet;

double Scale() {
    const char* value = std::getenv("ALBUM_BENCH_SCALE");
    const double scale = value ? std::atof(value) : 1.0;
    return scale > 0 ? scale : 1.0;
}

// A photo-like picture: smooth colour fields (a small random image scaled up smoothly), a few shapes, and
// sensor-like noise whose strength differs from picture to picture.
QImage Photo(int width, int height, std::uint32_t seed) {
    std::mt19937 random(seed);
    QImage coarse(16, 12, QImage::Format_RGB32);
    for (int y = 0; y < coarse.height(); ++y) {
        for (int x = 0; x < coarse.width(); ++x) {
            coarse.setPixel(x, y,
                            qRgb(static_cast<int>(random() % 256), static_cast<int>(random() % 256),
                                 static_cast<int>(random() % 256)));
        }
    }
    QImage image = coarse.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                       .convertToFormat(QImage::Format_RGB32);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        for (int i = 0; i < 12; ++i) {
            painter.setBrush(QColor(static_cast<int>(random() % 256), static_cast<int>(random() % 256),
                                    static_cast<int>(random() % 256), 120));
            painter.setPen(Qt::NoPen);
            painter.drawEllipse(static_cast<int>(random() % static_cast<unsigned>(width)),
                                static_cast<int>(random() % static_cast<unsigned>(height)), width / 5,
                                height / 4);
        }
    }
    const int noise = 2 + static_cast<int>(random() % 9);  // 2..10 levels either way
    std::uint32_t state = seed * 2654435761u + 7;
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            auto jitter = [&](int value) {
                state = state * 1664525u + 1013904223u;
                const int delta =
                    static_cast<int>((state >> 16) % static_cast<unsigned>(2 * noise + 1)) - noise;
                return std::clamp(value + delta, 0, 255);
            };
            line[x] = qRgb(jitter(qRed(line[x])), jitter(qGreen(line[x])), jitter(qBlue(line[x])));
        }
    }
    return image;
}

std::string Encode(const QImage& image, const char* format, int quality) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// Album data of pictures made until `target` bytes are reached, several pictures at a time.
ByteSet MakeAlbumData(std::size_t target, int width, int height, const char* format, int quality) {
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    std::string data;
    std::uint32_t seed = 1;
    while (data.size() < target) {
        std::vector<std::string> pictures(threads);
        std::vector<std::jthread> workers;
        for (unsigned t = 0; t < threads; ++t) {
            workers.emplace_back(
                [&, t, s = seed + t] { pictures[t] = Encode(Photo(width, height, s), format, quality); });
        }
        workers.clear();
        seed += threads;
        for (const std::string& picture : pictures) {
            if (data.size() >= target) break;
            data += picture;
            data += kAlbumSeparator;
        }
    }
    return ByteSet::FromString(data);
}

struct DataSet {
    ByteSet data;
    ByteSet album;       // CompressData's album
    std::string level6;  // compress2 level 6 stream
};

DataSet& Set(const std::string& name) {
    static std::map<std::string, DataSet> sets;
    static std::mutex lock;
    std::lock_guard guard(lock);
    auto found = sets.find(name);
    if (found != sets.end()) return found->second;
    DataSet set;
    const double scale = Scale();
    if (name == "jpeg") {
        set.data = MakeAlbumData(static_cast<std::size_t>(200e6 * scale), 3000, 2000, "JPG", 90);
    } else {
        set.data = MakeAlbumData(static_cast<std::size_t>(50e6 * scale), 1600, 1200, "BMP", -1);
    }
    return sets.emplace(name, std::move(set)).first->second;
}

// Starts a measurement: the peak restarts from what is held now. Gives what is held now.
long long ResetPeak() {
    const long long live = g_liveBytes.load();
    g_peakBytes = live;
    return live;
}

void BM_RawCompressLevel6(benchmark::State& state, const std::string& name) {
    DataSet& set = Set(name);
    for (auto _ : state) {
        uLongf size = compressBound(static_cast<uLong>(set.data.size()));
        std::string out(size, '\0');
        compress2(reinterpret_cast<Bytef*>(out.data()), &size, set.data.data(),
                  static_cast<uLong>(set.data.size()), 6);
        out.resize(size);
        set.level6 = std::move(out);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * set.data.size()));
    state.counters["data_MB"] = static_cast<double>(set.data.size()) / 1e6;
    state.counters["ratio"] = static_cast<double>(set.level6.size()) / static_cast<double>(set.data.size());
}

void BM_CompressData(benchmark::State& state, const std::string& name) {
    DataSet& set = Set(name);
    for (auto _ : state) set.album = CompressData(set.data);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * set.data.size()));
    state.counters["ratio"] = static_cast<double>(set.album.size()) / static_cast<double>(set.data.size());
    if (!set.level6.empty()) {
        state.counters["size_vs_level6"] =
            static_cast<double>(set.album.size() - kAlbumHeaderSize) / static_cast<double>(set.level6.size());
    }
}

// Plain uncompress of a stream into a buffer of the known length.
void Uncompress(const std::uint8_t* stream, std::size_t size, std::size_t length) {
    std::vector<std::uint8_t> out(length);
    uLongf outSize = static_cast<uLongf>(length);
    const int result = uncompress(out.data(), &outSize, stream, static_cast<uLong>(size));
    if (result != Z_OK) std::abort();
    benchmark::DoNotOptimize(out.data());
}

void BM_RawUncompressLevel6(benchmark::State& state, const std::string& name) {
    DataSet& set = Set(name);
    if (set.level6.empty()) return state.SkipWithError("run the level 6 benchmark first");
    for (auto _ : state) {
        Uncompress(reinterpret_cast<const std::uint8_t*>(set.level6.data()), set.level6.size(),
                   set.data.size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * set.data.size()));
}

void BM_RawUncompressAlbumStream(benchmark::State& state, const std::string& name) {
    DataSet& set = Set(name);
    if (set.album.empty()) return state.SkipWithError("run the CompressData benchmark first");
    long long peak = 0;
    for (auto _ : state) {
        const long long before = ResetPeak();
        Uncompress(set.album.data() + kAlbumHeaderSize, set.album.size() - kAlbumHeaderSize, set.data.size());
        peak = g_peakBytes.load() - before;
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * set.data.size()));
    state.counters["peak_per_data"] = (static_cast<double>(peak) + static_cast<double>(set.album.size())) /
                                      static_cast<double>(set.data.size());
}

void BM_DecompressAndSplit(benchmark::State& state, const std::string& name) {
    DataSet& set = Set(name);
    if (set.album.empty()) return state.SkipWithError("run the CompressData benchmark first");
    const ByteSet separator = ByteSet::FromString(kAlbumSeparator);
    long long peak = 0;
    std::size_t pictures = 0;
    for (auto _ : state) {
        const long long before = ResetPeak();
        const std::vector<ByteSet> list = SplitBytes(DecompressData(set.album), separator);
        peak = g_peakBytes.load() - before;
        pictures = list.size();
        if (list.empty()) std::abort();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * set.data.size()));
    state.counters["pictures"] = static_cast<double>(pictures);
    state.counters["peak_per_data"] = (static_cast<double>(peak) + static_cast<double>(set.album.size())) /
                                      static_cast<double>(set.data.size());
}

void Register() {
    for (const std::string name : {"jpeg", "bmp"}) {
        benchmark::RegisterBenchmark(("RawCompressLevel6/" + name).c_str(), BM_RawCompressLevel6, name)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("CompressData/" + name).c_str(), BM_CompressData, name)
            ->Iterations(3)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("RawUncompressLevel6/" + name).c_str(), BM_RawUncompressLevel6, name)
            ->Iterations(3)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("RawUncompressAlbumStream/" + name).c_str(),
                                     BM_RawUncompressAlbumStream, name)
            ->Iterations(3)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("DecompressAndSplit/" + name).c_str(), BM_DecompressAndSplit, name)
            ->Iterations(3)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
}

}  // namespace

int main(int argc, char** argv) {
    Register();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
